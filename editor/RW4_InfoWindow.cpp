/*
 * Draws an information box over the dimmed editor, together with the small button that opens it.
 * The button makes the window visible and raises it; a press anywhere on the window hides it
 * again. Fixed lines come from a table, while the title and the presets folder are put together at
 * run time.
 */
#include "editor/RW4_InfoWindow.h"

#include "editor/Palette.h"
#include "presets/PresetLocations.h"

namespace
{
    // One line of the box: its text, font height, rectangle and placement.
    // Rectangles are relative to the box's top-left corner (bx, by) where
    // `fromBoxLeft` is set, otherwise x is absolute and the width spans the
    // whole window (-1).
    struct InfoLine
    {
        const char* text;
        float fontHeight;
        int x, yBelowBox, width, height;
        bool fromBoxLeft;
        bool centred;
    };

    // Stands for the window's width, which is known only when paint replaces it.
    constexpr int fullWidth = -1;

    const InfoLine controllerLines[] = {
        { "Maximum sample rate 96kHz.",          20.0f, 0,   50,  fullWidth, 20, false, true },
        { "MIDI cc mapping",                     20.0f, 170, 110, fullWidth, 20, false, false },
        { "cc 21: Vibrato (not MPE mode)",       18.0f, 170, 140, fullWidth, 20, false, false },
        { "cc 22: Striker rate",                 18.0f, 170, 165, fullWidth, 20, false, false },
        { "cc 23: Global spring stiffness",      18.0f, 170, 190, fullWidth, 20, false, false },
        { "cc 24: Global spring nonlinearity",   18.0f, 170, 215, fullWidth, 20, false, false },
        { "cc 25-28: Driver gains",              18.0f, 170, 240, fullWidth, 20, false, false },
        { "Presets folder:",                     15.0f, 10,  355, 120,       20, true,  false },
    };

    void drawLine (juce::Graphics& g, const juce::String& text, float fontHeight, juce::Rectangle<int> area, bool centred)
    {
        g.setFont (fontHeight);
        g.drawText (text, area, centred ? juce::Justification::centred : juce::Justification::left, true);
    }
}

RW4_InfoWindow::RW4_InfoWindow() = default;
RW4_InfoWindow::~RW4_InfoWindow() = default;

// Only stores the text, so a window that is already open shows it at its next paint.
void RW4_InfoWindow::setPresetsFolder (const juce::String& folder)
{
    // The same path the preset bar works in, with the platform's separator;
    // empty when no data folder could be found, rather than a path that
    // names nothing.
    presetsFolderText = PresetLocations::presetsFolderOf (folder).getFullPathName();
}

void RW4_InfoWindow::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

juce::String RW4_InfoWindow::titleText()
{
    return juce::String ("Korvane Sonics - ") + JucePlugin_Name + " v" + JucePlugin_VersionString;
}

void RW4_InfoWindow::paint (juce::Graphics& g)
{
    const float bx = ((float) getWidth() - boxWidth) * 0.5f;
    const float by = ((float) getHeight() - boxHeight) * 0.5f;
    // Text is placed on whole pixels while the box keeps its fraction: a bx of 100.5 draws the box
    // there but starts its text from 100.
    const int boxLeft = (int) bx;
    const int boxTop = (int) by;

    // The editor stays visible, dimmed, around the box.
    g.fillAll (juce::Colour::fromFloatRGBA (0.08f, 0.08f, 0.08f, 0.7f));

    const juce::Rectangle<float> box (bx, by, boxWidth, boxHeight);
    g.setColour (juce::Colour::fromFloatRGBA (0.08f, 0.08f, 0.08f, 1.0f));
    g.fillRoundedRectangle (box, 5.0f);
    // JUCE caps the brightness at its maximum, so the large factor gives a light edge in the
    // panel's hue.
    g.setColour (palettePanel.withMultipliedBrightness (7.0f));
    g.drawRoundedRectangle (box, 5.0f, 1.2f);

    g.setColour (paletteText);
    drawLine (g, titleText(), 24.0f, { 0, boxTop + 10, getWidth(), 20 }, true);

    // All lines move vertically with the box, but only those marked fromBoxLeft follow it
    // sideways. A full-width line starting at 170 has an area reaching 170 pixels past the right
    // edge, which does not move its left-aligned text.
    for (const auto& line : controllerLines)
    {
        const int x = line.fromBoxLeft ? boxLeft + line.x : line.x;
        const int width = line.width == fullWidth ? getWidth() : line.width;
        drawLine (g, line.text, line.fontHeight, { x, boxTop + line.yBelowBox, width, line.height }, line.centred);
    }

    // Sits 20 pixels below its caption at 355. A path wider than 688 pixels is shortened with an
    // ellipsis, and an empty one draws nothing.
    drawLine (g, presetsFolderText, 15.0f, { boxLeft + 10, boxTop + 375, 688, 20 }, false);
}

RW4_InfoButton::RW4_InfoButton (RW4_InfoWindow* windowToOpen) : infoWindow (windowToOpen) {}

void RW4_InfoButton::mouseDown (const juce::MouseEvent&)
{
    // The button may be built without a window, and a press then does nothing. Otherwise the
    // window must still exist whenever a press arrives, as only the pointer is kept.
    if (infoWindow != nullptr)
    {
        infoWindow->setVisible (true);
        // Raises the window above its siblings; false leaves the keyboard focus where it is.
        infoWindow->toFront (false);
    }
}

void RW4_InfoButton::paint (juce::Graphics& g)
{
    g.fillAll (palettePanel);

    g.setColour (paletteDark);
    g.fillRoundedRectangle (getLocalBounds().reduced (1).toFloat(), 8.0f);

    // Starts from the context's current font to keep its typeface, and adds italic to the style
    // flags already set instead of replacing them.
    auto font = g.getCurrentFont().withHeight (26.0f);
    font.setStyleFlags (font.getStyleFlags() | juce::Font::italic);
    g.setFont (font);
    g.setColour (paletteText);
    g.drawText ("i", juce::Rectangle<float> (1.0f, 1.0f, 28.0f, 28.0f), juce::Justification::centred, true);
}
