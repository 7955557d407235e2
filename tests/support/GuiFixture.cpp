/*
 * Renders components to images and measures their pixels, sends mouse events straight to component
 * handlers, and records writes to a tree or a parameter. Mouse keeps a gesture's state between
 * calls: down picks the target and stores position, time and buttons, drag and up reuse them, and
 * up lets the target go. The spies listen from construction to destruction, so changes outside
 * that span are not recorded.
 */
#include "support/GuiFixture.h"

#include <algorithm>
#include <cmath>

namespace GuiTest
{
    juce::Image snapshot (juce::Component& component)
    {
        // At scale 1, pixel (x, y) of the image is point (x, y) of the component; ARGB gives the
        // comparisons an alpha channel.
        auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        return image.convertedToFormat (juce::Image::ARGB);
    }

    juce::Colour pixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    // Returns the largest single-channel difference, not the sum, so a tolerance applies to each
    // channel separately: (10, 20, 30) against (12, 15, 30) at equal alpha gives 5.
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
    }

    // A channel of 200 at alpha 51/255 = 0.2 over one of 100 gives 40 + 80 = 120. The result keeps
    // the alpha of under, which suits an opaque background.
    juce::Colour composite (juce::Colour under, juce::Colour over)
    {
        const auto alpha = over.getFloatAlpha();
        auto mix = [alpha] (juce::uint8 below, juce::uint8 above)
        {
            return (juce::uint8) juce::roundToInt ((float) above * alpha + (float) below * (1.0f - alpha));
        };
        return juce::Colour (mix (under.getRed(), over.getRed()),
                             mix (under.getGreen(), over.getGreen()),
                             mix (under.getBlue(), over.getBlue()),
                             under.getAlpha());
    }

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        // getPixelAt reads transparent black outside the image, so an unclipped area could count
        // pixels that do not exist.
        area = area.getIntersection (image.getBounds());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    ++count;

        return count;
    }

    // Matches at (3, 4) and (7, 5) give x 3, y 4, width 5 and height 2. With no match the
    // rectangle stays empty.
    juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance)
    {
        juce::Rectangle<int> bounds;
        bool found = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                {
                    const juce::Rectangle<int> cell (x, y, 1, 1);
                    bounds = found ? bounds.getUnion (cell) : cell;
                    found = true;
                }

        return bounds;
    }

    testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour colour, int tolerance)
    {
        const auto actual = image.getPixelAt (x, y);

        if (channelDistance (actual, colour) <= tolerance)
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #"
                                           << actual.toDisplayString (true) << ", expected #"
                                           << colour.toDisplayString (true) << " within " << tolerance;
    }

    // ---------------------------------------------------------------------

    Mouse::Mouse (juce::Component& rootComponent) : root (rootComponent) {}

    // Positions arrive in the root's coordinates and are converted to the target's, the point of
    // the press included, so that a handler can measure the drag in its own space. It needs the
    // target that down has set.
    juce::MouseEvent Mouse::makeEvent (juce::Point<float> positionInRoot, juce::ModifierKeys mods, bool wasDragged) const
    {
        auto* component = target.getComponent();
        const auto position = component->getLocalPoint (&root, positionInRoot);
        const auto downInTarget = component->getLocalPoint (&root, downPosition);

        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, component, component, juce::Time::getCurrentTime(),
                                 downInTarget, downTime, 1, wasDragged);
    }

    void Mouse::down (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        // The root itself need not be visible (it has no window); its
        // children are hit-tested by the framework's own rules.
        target = &root;

        // The last child is the front-most, so going backwards finds the one on top where siblings
        // overlap. getComponentAt gives the deepest component hit, or null; when no child is hit,
        // the root stays the target.
        for (int i = root.getNumChildComponents(); --i >= 0;)
        {
            auto* child = root.getChildComponent (i);

            if (auto* hit = child->getComponentAt (child->getLocalPoint (&root, position)))
            {
                target = hit;
                break;
            }
        }

        // makeEvent reads the press position and time, so they must be stored before mouseDown is
        // sent.
        downPosition = position;
        downTime = juce::Time::getCurrentTime();
        heldButtons = buttons;
        moved = false;

        target->mouseDown (makeEvent (position, heldButtons, false));
    }

    void Mouse::drag (juce::Point<float> position)
    {
        if (target == nullptr)
            return;

        // Once the pointer has left the press position the gesture stays a drag, even if it
        // returns: down at (5, 5), drag to (9, 5), up at (5, 5) still reports a drag.
        moved = moved || position != downPosition;
        target->mouseDrag (makeEvent (position, heldButtons, moved));
    }

    void Mouse::up (juce::Point<float> position)
    {
        if (target == nullptr)
            return;

        moved = moved || position != downPosition;
        // The release reports the buttons that were held, as the framework does.
        target->mouseUp (makeEvent (position, heldButtons, moved));
        // With no target, a further drag or up does nothing until the next down.
        target = nullptr;
    }

    void Mouse::click (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        down (position, buttons);
        up (position);
    }

    // Presses at the first point, drags to each of the others and releases at the last, which
    // therefore gets both a drag and an up. A single point acts as a click; the path must not be
    // empty.
    void Mouse::dragThrough (std::initializer_list<juce::Point<float>> path)
    {
        jassert (path.size() > 0);
        auto point = path.begin();
        down (*point);

        for (++point; point != path.end(); ++point)
            drag (*point);

        up (*(path.end() - 1));
    }

    // ---------------------------------------------------------------------

    TreeWriteSpy::TreeWriteSpy (juce::ValueTree treeToWatch) : tree (std::move (treeToWatch))
    {
        tree.addListener (this);
    }

    TreeWriteSpy::~TreeWriteSpy()
    {
        tree.removeListener (this);
    }

    int TreeWriteSpy::count (const juce::Identifier& property) const
    {
        return (int) std::count_if (writes.begin(), writes.end(),
                                    [&] (const Write& write) { return write.property == property; });
    }

    // Changes in child trees arrive here too, so the value is read from changed, not from tree.
    // Setting an equal value sends no notification and leaves no entry. The write is stored before
    // onWrite runs, so the callback already finds it in writes.
    void TreeWriteSpy::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
    {
        writes.push_back ({ property, changed.getProperty (property) });

        if (onWrite)
            onWrite (writes.back());
    }

    // ---------------------------------------------------------------------

    ParameterSpy::ParameterSpy (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ParameterSpy::~ParameterSpy()
    {
        parameter.removeListener (this);
    }

    int ParameterSpy::count (Kind kind) const
    {
        return (int) std::count_if (events.begin(), events.end(), [kind] (const Event& e) { return e.kind == kind; });
    }

    void ParameterSpy::parameterValueChanged (int, float newValue)
    {
        events.push_back ({ Kind::valueChange, newValue });
    }

    // Gestures share one list with value changes, so a test can check their order; they carry no
    // value, and 0 fills the field.
    void ParameterSpy::parameterGestureChanged (int, bool gestureIsStarting)
    {
        events.push_back ({ gestureIsStarting ? Kind::gestureStart : Kind::gestureEnd, 0.0f });
    }

    // ---------------------------------------------------------------------

    GuiFixture::GuiFixture()
        : processorHolder (std::make_unique<SkarnvelAudioProcessor>()),
          processor (*processorHolder),
          apvts (processor.apvts)
    {
    }

    juce::AudioProcessorParameter& GuiFixture::parameter (ParameterIDs::Param p)
    {
        auto* found = apvts.getParameter (ParameterIDs::id (p));
        jassert (found != nullptr);
        return *found;
    }
}
