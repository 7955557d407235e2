#pragma once

#include "editor/RW4_LAFColours.h"

// The look of the preset bar's combo box and its menu. The box draws nothing
// of its own (the bar paints the rounded strip and the arrows behind it), so
// only its centred text shows; menu items are all one size, which keeps the
// per-category sub-menus as wide as the box.
class PresetsLF : public RW4_LAFColours
{
public:
    PresetsLF() = default;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    static constexpr int menuItemWidth = 255;
    static constexpr int menuItemHeight = 25;
    static constexpr float menuFontHeight = 16.0f;
    static constexpr float boxFontHeight = 18.0f;
};
