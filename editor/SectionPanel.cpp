/*
 * Gives the section views their common background and their radio buttons a common setup.
 */
#include "editor/SectionPanel.h"

#include "editor/Palette.h"

void paintSectionPanel (juce::Graphics& g, const juce::Component& view, float glowTop)
{
    const auto w = (float) view.getWidth();
    const auto h = (float) view.getHeight();

    // Fills the corners outside the rounded rectangle too, which a view marked opaque must cover.
    g.fillAll (palettePanel);
    g.setGradientFill (juce::ColourGradient (paletteShade, w / 2.0f, glowTop, paletteDark, w, 0.9f * h, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
}

void setUpSelectionButton (juce::Component& owner, juce::TextButton& button, int radioGroup, juce::LookAndFeel& look)
{
    owner.addAndMakeVisible (button);
    // Grouping works among siblings only, so a group's buttons need the same owner.
    button.setRadioGroupId (radioGroup);
    button.setClickingTogglesState (true);
    button.setWantsKeyboardFocus (false);
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::textColourOffId, paletteText.withMultipliedBrightness (0.4f));
}
