#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/SkarnvelAudioProcessor.h"

// Helpers for testing the editor's components without a window: paint into an
// image, deliver mouse events, watch the state tree and the parameters, and
// run timer callbacks by hand (the tests never run the message loop, so no
// timer fires on its own).
namespace GuiTest
{
    // ------------------------------------------------------------------ pixels

    // Paints the component and its children into an ARGB image at scale 1.
    juce::Image snapshot (juce::Component& component);

    // Colour of one pixel, un-premultiplied.
    juce::Colour pixel (const juce::Image& image, int x, int y);

    // Largest difference of the four channels.
    int channelDistance (juce::Colour a, juce::Colour b);

    // `over` painted on the opaque colour `under` (source-over blending).
    juce::Colour composite (juce::Colour under, juce::Colour over);

    // Number of pixels in area within tolerance of colour.
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0);

    // Bounding box of the pixels within tolerance of colour (empty when none).
    juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance = 0);

    // gtest check: the pixel at (x, y) is colour, each channel within tolerance.
    testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour colour, int tolerance = 0);

    // ------------------------------------------------------------------ mouse

    // Delivers mouse events the way the framework does: a press goes to the
    // deepest visible component under the pointer that takes clicks; drags and
    // the release go to that same component, with positions in its own
    // coordinates. The handlers are called directly (no window, no mouse
    // listeners, no modal checks); positions are in the root's coordinates.
    class Mouse
    {
    public:
        explicit Mouse (juce::Component& root);

        void down (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
        void drag (juce::Point<float> position);
        void up (juce::Point<float> position);
        void click (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

        // A press, drags through each point in turn, and a release at the last.
        void dragThrough (std::initializer_list<juce::Point<float>> path);

        juce::Component* getTarget() const { return target.getComponent(); }

    private:
        juce::MouseEvent makeEvent (juce::Point<float> positionInRoot, juce::ModifierKeys mods, bool wasDragged) const;

        juce::Component& root;
        juce::Component::SafePointer<juce::Component> target;
        juce::Point<float> downPosition;
        juce::Time downTime;
        juce::ModifierKeys heldButtons;
        bool moved = false;
    };

    // ------------------------------------------------------------------ spies

    // Records every property change of a tree with its value (and so its type).
    // The tree notifies only real changes: a write of the value it already
    // holds is invisible, so tests that must see a write start from a value
    // the write would change.
    class TreeWriteSpy : private juce::ValueTree::Listener
    {
    public:
        struct Write
        {
            juce::Identifier property;
            juce::var value;
        };

        explicit TreeWriteSpy (juce::ValueTree tree);
        ~TreeWriteSpy() override;

        // Runs inside each write, as the editor's listener does (for example
        // to call the owner's setter that shows the new state).
        std::function<void (const Write&)> onWrite;

        std::vector<Write> writes;
        int count (const juce::Identifier& property) const;
        void clear() { writes.clear(); }

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

        juce::ValueTree tree;
    };

    // Records the gestures and value changes of one parameter.
    class ParameterSpy : private juce::AudioProcessorParameter::Listener
    {
    public:
        enum class Kind { gestureStart, gestureEnd, valueChange };

        struct Event
        {
            Kind kind;
            float normalisedValue;  // for value changes
        };

        explicit ParameterSpy (juce::AudioProcessorParameter& parameter);
        ~ParameterSpy() override;

        std::vector<Event> events;
        int count (Kind kind) const;
        void clear() { events.clear(); }

    private:
        void parameterValueChanged (int, float newValue) override;
        void parameterGestureChanged (int, bool gestureIsStarting) override;

        juce::AudioProcessorParameter& parameter;
    };

    // ------------------------------------------------------------------ timers

    // A component's timer, also when it derives from juce::Timer privately
    // (an explicit cast to a base class may ignore its access).
    template <typename TimerOwner>
    juce::Timer& timerOf (TimerOwner& owner)
    {
        return (juce::Timer&) owner;
    }

    // Runs the timer callback as the message loop would when the timer fires.
    template <typename TimerOwner>
    void fireTimer (TimerOwner& owner, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            timerOf (owner).timerCallback();
    }

    template <typename TimerOwner>
    bool isTimerRunning (TimerOwner& owner)
    {
        return timerOf (owner).isTimerRunning();
    }

    template <typename TimerOwner>
    int timerInterval (TimerOwner& owner)
    {
        return timerOf (owner).getTimerInterval();
    }

    // ------------------------------------------------------------------ fixture

    // A processor whose parameter state the components under test use.
    class GuiFixture : public testing::Test
    {
    protected:
        GuiFixture();

        juce::AudioProcessorParameter& parameter (ParameterIDs::Param p);

        std::unique_ptr<SkarnvelAudioProcessor> processorHolder;
        SkarnvelAudioProcessor& processor;
        juce::AudioProcessorValueTreeState& apvts;
    };
}
