/*
 * Checks the sizes and fonts that PresetsLF gives to menus and combo boxes, and that a box drawn
 * with it shows nothing but its text.
 */
#include <gtest/gtest.h>

#include "presets/PresetsLF.h"
#include "support/GuiFixture.h"

TEST (PresetsLF, EveryMenuItemIsTheSameSizeWithASixteenHighFont)
{
    PresetsLF look;

    struct Case { const char* text; bool separator; int standardHeight; };
    for (const auto& c : { Case { "", true, 0 }, Case { "Save", false, 20 },
                           Case { "A preset name that is far wider than any menu could be", false, 40 } })
    {
        // Starts from impossible values, so an output left unset fails the test.
        int width = -1, height = -1;
        look.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, 255) << c.text;
        EXPECT_EQ (height, 25) << c.text;
    }

    EXPECT_EQ (look.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_FALSE (look.getPopupMenuFont().isBold());
}

TEST (PresetsLF, TheBoxDrawsOnlyItsText)
{
    PresetsLF look;
    juce::ComboBox box ("Presets");
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 255, 30);

    EXPECT_EQ (look.getComboBoxFont (box).getHeight(), 18.0f);

    // No item selected: nothing at all is drawn.
    juce::Image image (juce::Image::ARGB, 255, 30, true);
    {
        // The inner scope destroys the Graphics before the pixels are read.
        juce::Graphics g (image);
        box.paintEntireComponent (g, true);
    }
    // All 7650 pixels must still be as transparent as the image was created.
    EXPECT_EQ (GuiTest::countPixels (image, image.getBounds(), juce::Colours::transparentBlack), 255 * 30);

    box.addItem ("Warm", 5);
    box.setSelectedId (5, juce::dontSendNotification);
    const auto withText = GuiTest::snapshot (box);
    EXPECT_LT (GuiTest::countPixels (withText, withText.getBounds(), juce::Colours::transparentBlack), 255 * 30);

    // Detaches the box while the look still exists, as the box does not own it.
    box.setLookAndFeel (nullptr);
}
