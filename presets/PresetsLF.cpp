#include "presets/PresetsLF.h"

juce::Font PresetsLF::getPopupMenuFont()
{
    return juce::Font (menuFontHeight, juce::Font::plain);
}

void PresetsLF::getIdealPopupMenuItemSize (const juce::String&, bool, int, int& idealWidth, int& idealHeight)
{
    // Separators too: the menu is a plain grid of equal rows.
    idealWidth = menuItemWidth;
    idealHeight = menuItemHeight;
}

void PresetsLF::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font PresetsLF::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (boxFontHeight, juce::Font::plain);
}
