/*
 * Turns a click or drag on a two-position switch into a write of 0 or 1 to a state property, and
 * animates the knob once the new state comes back. The mouse code ends in setPropertyFromMouseX
 * and never touches `on` itself; setOn changes it and starts the timer, which moves the knob until
 * it passes its end position. Painting combines `on`, the enabled flag and the knob's current
 * place.
 */
#include "editor/RW4_SlideOnOff.h"

#include "editor/Palette.h"
#include "processor/StateTreeAccess.h"

namespace
{
    // The point that splits the switch into its off (left) and on (right) halves.
    constexpr float switchMiddle = 20.0f;
}

RW4_SlideOnOff::RW4_SlideOnOff (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
}

RW4_SlideOnOff::~RW4_SlideOnOff()
{
    propertyId = {};
    stopTimer();
}

void RW4_SlideOnOff::setPropertyId (const juce::Identifier& id)
{
    propertyId = id;
}

void RW4_SlideOnOff::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    // Runs at least one tick even if the state is unchanged: a knob resting at 20 steps to 23.1,
    // is set back to 20 and stops the timer.
    startTimer (animationPeriodMs);
}

void RW4_SlideOnOff::setSwitchEnabled (bool enabled)
{
    switchEnabled = enabled;
    repaint();
}

void RW4_SlideOnOff::mouseDown (const juce::MouseEvent& event)
{
    if (! switchEnabled)
        return;

    lastMouseX = (float) event.x;
    setPropertyFromMouseX (lastMouseX);
}

void RW4_SlideOnOff::mouseDrag (const juce::MouseEvent& event)
{
    if (! switchEnabled)
        return;

    const auto x = (float) event.x;

    if (x == lastMouseX)
        return;

    lastMouseX = x;
    setPropertyFromMouseX (x);
}

void RW4_SlideOnOff::mouseUp (const juce::MouseEvent&)
{
    lastMouseX = 0.0f;
}

void RW4_SlideOnOff::setPropertyFromMouseX (float x)
{
    // Held to the end of the method, so the checks and the write share one access. A pointer at
    // exactly 20 lies in neither half and writes nothing.
    const StateTreeAccess access (apvts);

    // Nothing to write into without a tree or a property name.
    if (! apvts.state.isValid() || propertyId.isNull())
        return;

    // The tree's listeners run inside the write; the editor's listener calls
    // the owner's setter, which calls setOn, so `on` follows at once.
    if (x < switchMiddle && on)
        apvts.state.setProperty (propertyId, 0, nullptr);
    else if (x > switchMiddle && ! on)
        apvts.state.setProperty (propertyId, 1, nullptr);
}

void RW4_SlideOnOff::timerCallback()
{
    if (on)
    {
        // From 1, six steps reach 19.6 and the seventh gives 22.7, cut to 20: about 0.23 s at 33
        // ms a tick.
        knobPosition += knobStep;

        if (knobPosition > knobOnPosition)
        {
            knobPosition = knobOnPosition;
            stopTimer();
        }
    }
    else
    {
        knobPosition -= knobStep;

        if (knobPosition < knobOffPosition)
        {
            knobPosition = knobOffPosition;
            stopTimer();
        }
    }

    repaint();
}

void RW4_SlideOnOff::paint (juce::Graphics& g)
{
    using PaletteColours::grey;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bodyColour = juce::Colour::fromFloatRGBA (0.2f, 0.22f, 0.22f, 1.0f);

    juce::Path body;
    body.addRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.5f, 10.0f);

    g.setColour (bodyColour);
    g.fillPath (body);

    // The tint's alpha runs from 0 at the off end to 19 / 30, about 0.63, at the on end.
    if (switchEnabled)
    {
        // A blue tint that grows as the knob moves right.
        g.setColour (juce::Colour::fromFloatRGBA (0.3f, 0.3f, 0.6f, (knobPosition - 1.0f) / 30.0f));
        g.fillPath (body);
    }

    g.setColour (on ? grey (0.3f) : PaletteColours::dimmed (bodyColour));
    g.strokePath (body, juce::PathStrokeType (1.0f));

    const juce::Rectangle<float> knob (knobPosition, 2.0f, h - 4.0f, h - 4.0f);
    g.setColour (switchEnabled ? juce::Colour::fromFloatRGBA (0.8f, 0.8f, 0.8f, 0.8f)
                               : juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.8f));
    g.fillEllipse (knob);
    g.setColour (grey (0.3f));
    g.drawEllipse (knob, 1.2f);
}
