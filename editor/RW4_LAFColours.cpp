#include "editor/RW4_LAFColours.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

RW4_LAFColours::RW4_LAFColours()
{
    // Text drawn by any of the editor's looks asks for "Gill Sans MT" or
    // "Consolas"; make sure those names resolve before the first paint.
    Fonts::installFallbacks();

    using PaletteColours::grey;

    setColour (juce::Slider::textBoxTextColourId, paletteText);
    setColour (juce::TextButton::textColourOnId, juce::Colour::fromFloatRGBA (0.85f, 0.85f, 0.85f, 1.0f));
    setColour (juce::TextButton::textColourOffId, paletteText.withMultipliedBrightness (0.9f));
    setColour (juce::TextButton::buttonOnColourId, grey (0.14f));
    setColour (juce::TextButton::buttonColourId, grey (0.07f));
    setColour (juce::BubbleComponent::backgroundColourId, grey (0.3f));
    setColour (juce::CaretComponent::caretColourId, grey (0.7f));
    setColour (juce::TextEditor::textColourId, paletteText);
    setColour (juce::TextEditor::backgroundColourId, grey (0.1f));
    setColour (juce::ComboBox::textColourId, paletteText);
    setColour (juce::PopupMenu::textColourId, paletteText);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour::fromFloatRGBA (0.08f, 0.08f, 0.09f, 1.0f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, PaletteColours::lightened (paletteDark));
}

RW4_LAFColours::~RW4_LAFColours() = default;

RW4_SelectionButtonsLookFeel::RW4_SelectionButtonsLookFeel() = default;

void RW4_SelectionButtonsLookFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // The buttons show only their text; the on state is told by its colour.
}

juce::Font RW4_SelectionButtonsLookFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (18.0f, juce::Font::plain);
}
