/*
 * Pins the palette's colours to exact packed ARGB values and checks what two look-and-feel classes
 * do with colours, button backgrounds and fonts. The byte checks pass lists of name, colour and
 * expected value to one helper, which compares 32-bit values and so allows no tolerance. The
 * remaining checks take a stock LookAndFeel_V4 as reference, count pixels in a rendered panel, or
 * read back a font's properties. No state is shared between the tests, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/RW4_LAFColours.h"
#include "support/GuiFixture.h"

namespace
{
    struct ColourCase
    {
        const char* name;
        juce::Colour actual;
        juce::uint32 expectedArgb;
    };

    // Uses EXPECT, not ASSERT, so one wrong colour does not hide the rest of its list. The failure
    // text has eight hex digits, alpha first, and can be compared digit by digit with the expected
    // literal.
    void expectColours (std::initializer_list<ColourCase> cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ (c.actual.getARGB(), c.expectedArgb)
                << c.name << " is #" << c.actual.toDisplayString (true);
    }
}

TEST (Palette, ConstantsHoldTheirBytes)
{
    expectColours ({
        { "palettePanel", palettePanel, 0xff242626 },
        { "paletteDark", paletteDark, 0xff0d0d0d },
        { "paletteShade", paletteShade, 0xff1c1f1f },
        { "paletteBrightText", paletteBrightText, 0xffd9d9d9 },
        { "paletteText", paletteText, 0xffbfbfbf },
        { "paletteAccent", paletteAccent, 0xff3373e6 },
    });
}

TEST (Palette, ColourNotationGivesTheListedBytes)
{
    using namespace PaletteColours;
    // Products that land on a half go to the even byte: 0.3 * 255 = 76.5 gives 0x4c (76), while
    // 0.5 * 255 = 127.5 gives 0x80 (128). Rounding halves up would turn the first into 0x4d.
    expectColours ({
        { "grey 0.02", grey (0.02f), 0xff050505 }, { "grey 0.03", grey (0.03f), 0xff080808 },
        { "grey 0.04", grey (0.04f), 0xff0a0a0a }, { "grey 0.05", grey (0.05f), 0xff0d0d0d },
        { "grey 0.07", grey (0.07f), 0xff121212 }, { "grey 0.1", grey (0.1f), 0xff1a1a1a },
        { "grey 0.14", grey (0.14f), 0xff242424 }, { "grey 0.2", grey (0.2f), 0xff333333 },
        { "grey 0.3", grey (0.3f), 0xff4c4c4c },   { "grey 0.4", grey (0.4f), 0xff666666 },
        { "grey 0.5", grey (0.5f), 0xff808080 },   { "grey 0.6", grey (0.6f), 0xff999999 },
        { "grey 0.7", grey (0.7f), 0xffb2b2b2 },   { "grey 0.8", grey (0.8f), 0xffcccccc },
        { "grey 0.85", grey (0.85f), 0xffd9d9d9 },
        { "dimmed text", dimmed (paletteText), 0xff888888 },
        { "light accent", lightAccent(), 0xff6d9bed },
        { "lightened dark", lightened (paletteDark), 0xff525252 },
        { "dimmed keeps alpha", dimmed (juce::Colour (0x80bfbfbf)), 0x80888888 },
    });
}

TEST (RW4_LAFColours, ColourTableHoldsTheSchemeAndDerivedValues)
{
    RW4_LAFColours look;
    // The values are literals, not calls to the palette helpers, so a change in a helper shows up
    // here too. The button's 0x12, for instance, is the byte grey (0.07f) gives.
    expectColours ({
        { "slider text box text", look.findColour (juce::Slider::textBoxTextColourId), 0xffbfbfbf },
        { "text button on text", look.findColour (juce::TextButton::textColourOnId), 0xffd9d9d9 },
        { "text button off text", look.findColour (juce::TextButton::textColourOffId), 0xffacacac },
        { "button on", look.findColour (juce::TextButton::buttonOnColourId), 0xff242424 },
        { "button", look.findColour (juce::TextButton::buttonColourId), 0xff121212 },
        { "bubble", look.findColour (juce::BubbleComponent::backgroundColourId), 0xff4c4c4c },
        { "caret", look.findColour (juce::CaretComponent::caretColourId), 0xffb2b2b2 },
        { "text editor text", look.findColour (juce::TextEditor::textColourId), 0xffbfbfbf },
        { "text editor background", look.findColour (juce::TextEditor::backgroundColourId), 0xff1a1a1a },
        { "combo box text", look.findColour (juce::ComboBox::textColourId), 0xffbfbfbf },
        { "popup text", look.findColour (juce::PopupMenu::textColourId), 0xffbfbfbf },
        { "popup background", look.findColour (juce::PopupMenu::backgroundColourId), 0xff141417 },
        { "popup highlight", look.findColour (juce::PopupMenu::highlightedBackgroundColourId), 0xff525252 },
    });
}

TEST (RW4_LAFColours, ColoursOutsideTheTableStayTheFrameworkDarkScheme)
{
    RW4_LAFColours look;
    juce::LookAndFeel_V4 framework;

    // The ids belong to different enum types, and the casts give the braced list the single
    // element type that the loop needs.
    for (auto id : { (int) juce::Label::textColourId, (int) juce::Slider::thumbColourId,
                     (int) juce::ComboBox::backgroundColourId, (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (look.findColour (id), framework.findColour (id)) << "colour id " << id;
}

TEST (RW4_SelectionButtonsLookFeel, ButtonsShowNoBackgroundInEitherState)
{
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff405060)); }
    } panel;
    panel.setBounds (0, 0, 120, 40);

    // Declared before the button, so it is destroyed after it.
    RW4_SelectionButtonsLookFeel look;
    juce::TextButton button;  // no text: anything drawn would be background or frame
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    panel.addAndMakeVisible (button);
    button.setBounds (10, 5, 100, 30);

    for (bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = GuiTest::snapshot (panel);
        // The panel's own fill is the reference: all 120 * 40 = 4800 pixels must keep it, so even
        // a one-pixel frame around the button fails the test.
        EXPECT_EQ (GuiTest::countPixels (image, image.getBounds(), juce::Colour (0xff405060)), 120 * 40)
            << "toggle state " << on;
    }

    // JUCE requires that no component still uses a look-and-feel when that object is destroyed.
    button.setLookAndFeel (nullptr);
}

TEST (RW4_SelectionButtonsLookFeel, TextFontIs18HighPlainWhateverTheButtonHeight)
{
    RW4_SelectionButtonsLookFeel look;
    juce::TextButton button ("Saw");

    // One height lies below the font's 18 and the others above it, so a font scaled or limited by
    // the button's height could not pass all three.
    for (int height : { 10, 30, 80 })
    {
        const auto font = look.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}
