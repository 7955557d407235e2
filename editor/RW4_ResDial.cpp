/*
 * Turns vertical mouse movement into a percentage and stores it in the state tree on release.
 * setBar loads the value, mouseDown remembers it as the starting point, mouseDrag changes only the
 * member that paint shows, and mouseUp writes it back if it differs.
 */
#include "editor/RW4_ResDial.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "processor/ParameterIDs.h"
#include "processor/StateTreeAccess.h"

RW4_ResDial::RW4_ResDial (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
    // The value is drawn in "Consolas", which may need its stand-in.
    Fonts::installFallbacks();
}

RW4_ResDial::~RW4_ResDial() = default;

void RW4_ResDial::setBar (int newBar)
{
    bar = newBar;

    if (isBarIndex())
    {
        // A missing or non-numeric property, or an invalid tree, reads as 0.
        value = (float) static_cast<double> (apvts.state.getProperty (ParameterIDs::barStiffness (bar)));
        // A reload during a press moves the comparison point too, so the release writes only what
        // was dragged after it.
        valueBeforeDrag = value;
    }

    repaint();
}

void RW4_ResDial::mouseDown (const juce::MouseEvent& event)
{
    dragging = true;
    lastMouseY = (float) event.y;
    valueBeforeDrag = value;
    repaint();
}

void RW4_ResDial::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    const auto y = (float) event.y;

    if (y < lastMouseY)
    {
        if (value < maximumValue)
        {
            // y grows downwards, so moving up raises the value: 30 pixels up from 50 gives 56.
            value = juce::jmin (maximumValue, value + (lastMouseY - y) * 100.0f * 0.002f);
            repaint();
        }

        // Moves on even at the limit, so turning back responds at once: 40 pixels past 100 and
        // then 5 down gives 99, with no slack to undo first.
        lastMouseY = y;
    }
    else if (y > lastMouseY)
    {
        if (value > 0.0f)
        {
            value = juce::jmax (0.0f, value - (y - lastMouseY) * 100.0f * 0.002f);
            repaint();
        }

        lastMouseY = y;
    }

    repaint();
}

void RW4_ResDial::mouseUp (const juce::MouseEvent&)
{
    const StateTreeAccess access (apvts);

    dragging = false;
    lastMouseY = 0.0f;
    repaint();

    // A press without a change writes nothing: the write would make the model
    // rebuild (an audible fade) and mark the preset as modified.
    if (! isBarIndex() || ! apvts.state.isValid() || value == valueBeforeDrag)
        return;

    // Set before the write, because setProperty calls its listeners before it returns and one of
    // them may come back through setBar.
    valueBeforeDrag = value;
    apvts.state.setProperty (ParameterIDs::barStiffness (bar), (double) value, nullptr);
}

void RW4_ResDial::paint (juce::Graphics& g)
{
    const auto half = getWidth() / 2;
    const auto h = (float) getHeight();
    const auto centre = (float) half;

    juce::Path arrows;
    arrows.addTriangle (centre, 0.0f, centre - 4.0f, 4.0f, centre + 4.0f, 4.0f);
    arrows.addTriangle (centre, h, centre - 4.0f, h - 4.0f, centre + 4.0f, h - 4.0f);
    g.setColour (PaletteColours::grey (0.4f));
    g.fillPath (arrows);

    g.setColour (dragging ? PaletteColours::dimmed (paletteText) : paletteText);
    g.setFont (juce::Font (Fonts::monospacedFamily, 17.0f, juce::Font::plain));
    g.drawText (juce::String (value, 1) + "%", getLocalBounds(), juce::Justification::right, true);
}
