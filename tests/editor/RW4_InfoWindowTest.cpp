#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/RW4_InfoWindow.h"
#include "support/GuiFixture.h"

namespace
{
    // The editor's arrangement in small: a covered panel, the button in the
    // header, and the overlay as the topmost, hidden child over everything.
    struct Host : juce::Component
    {
        Host()
        {
            setSize (950, 700);
            addAndMakeVisible (panel);
            panel.setBounds (0, 40, 950, 660);
            addAndMakeVisible (button);
            button.setBounds (915, 6, 30, 30);
            addChildComponent (window);
            window.setBounds (getLocalBounds());
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }

        juce::Component panel;
        RW4_InfoWindow window;
        RW4_InfoButton button { &window };
    };

    juce::Rectangle<int> textBounds (const juce::Image& image, juce::Rectangle<int> area)
    {
        return GuiTest::boundsOfColour (image.getClippedImage (area), paletteText, 40).translated (area.getX(), area.getY());
    }
}

TEST (InfoWindow, TheButtonOpensTheOverlayAndAnyClickOnItClosesIt)
{
    const juce::Point<float> clicks[] = { { 475.0f, 350.0f },   // inside the box
                                          { 10.0f, 10.0f },     // dimmed area over the header
                                          { 930.0f, 20.0f },    // right over the "i" button
                                          { 949.0f, 699.0f } }; // last pixel
    for (auto at : clicks)
    {
        Host host;
        GuiTest::Mouse mouse (host);
        mouse.click ({ 930.0f, 20.0f });
        ASSERT_TRUE (host.window.isVisible());
        EXPECT_EQ (host.getIndexOfChildComponent (&host.window), host.getNumChildComponents() - 1);

        mouse.click (at);
        EXPECT_FALSE (host.window.isVisible()) << at.toString();
    }
}

TEST (InfoWindow, PresetFolderTextIsTheDataFolderWithPresets)
{
    RW4_InfoWindow window;
    EXPECT_EQ (window.getPresetsFolderText(), juce::String());
    // No data folder found: no path that would name nothing.
    window.setPresetsFolder ({});
    EXPECT_EQ (window.getPresetsFolderText(), juce::String());
    window.setPresetsFolder ("/home/user/.config/Korvane Sonics/Skarnvel Vonde");
    EXPECT_EQ (window.getPresetsFolderText(), "/home/user/.config/Korvane Sonics/Skarnvel Vonde/Presets");
    EXPECT_EQ (RW4_InfoWindow::titleText(), "Korvane Sonics - Skarnvel Vonde v3.2.6");
}

TEST (InfoWindow, DimsTheEditorAroundAnOpaqueFramedBox)
{
    Host host;
    host.window.setVisible (true);
    const auto image = GuiTest::snapshot (host);
    const auto dimmedWhite = GuiTest::composite (juce::Colours::white, juce::Colour::fromFloatRGBA (0.08f, 0.08f, 0.08f, 0.7f));
    const auto boxColour = juce::Colour::fromFloatRGBA (0.08f, 0.08f, 0.08f, 1.0f);

    EXPECT_TRUE (GuiTest::pixelIs (image, 50, 50, dimmedWhite, 2));
    EXPECT_TRUE (GuiTest::pixelIs (image, 120, 350, dimmedWhite, 2));
    EXPECT_TRUE (GuiTest::pixelIs (image, 140, 300, boxColour, 1));    // inside the box, no text
    EXPECT_TRUE (GuiTest::pixelIs (image, 800, 500, boxColour, 1));
    // The outline: the panel colour at seven times its brightness, a light
    // cyan-grey, blended over the edge of the box.
    const auto outline = image.getPixelAt (125, 350);
    EXPECT_GT (outline.getBrightness(), 0.5f);
    EXPECT_GE (outline.getGreen(), outline.getRed());

    // Text lines sit where they belong: title centred, controller lines from x = 170.
    const auto title = textBounds (image, { 0, 160, 950, 20 });
    ASSERT_FALSE (title.isEmpty());
    EXPECT_NEAR (title.getCentreX(), 475, 3);
    const auto ccLines = textBounds (image, { 130, 260, 690, 130 });
    ASSERT_FALSE (ccLines.isEmpty());
    EXPECT_NEAR (ccLines.getX(), 170, 3);
}

TEST (InfoWindow, ALongPresetPathIsCutWithinItsLine)
{
    Host host;
    host.window.setPresetsFolder ("/" + juce::String::repeatedString ("very long folder name/", 40));
    host.window.setVisible (true);
    const auto image = GuiTest::snapshot (host);

    // The path line: x from bx + 10 = 135, 688 wide; rows by + 375 = 525 on.
    const auto path = textBounds (image, { 126, 525, 698, 20 });
    ASSERT_FALSE (path.isEmpty());
    EXPECT_NEAR (path.getX(), 135, 3);
    EXPECT_LE (path.getRight(), 135 + 688);
    EXPECT_GT (path.getRight(), 135 + 600);  // it fills the line up to the ellipsis
}

TEST (InfoButton, DrawsADarkRoundedFaceWithAnItalicI)
{
    RW4_InfoWindow window;
    RW4_InfoButton button (&window);
    button.setSize (30, 30);
    const auto image = GuiTest::snapshot (button);

    EXPECT_TRUE (GuiTest::pixelIs (image, 0, 0, palettePanel));
    EXPECT_TRUE (GuiTest::pixelIs (image, 5, 15, paletteDark));
    EXPECT_GT (GuiTest::countPixels (image, { 8, 4, 14, 22 }, paletteText, 40), 5);
    EXPECT_FALSE (window.isVisible());
}
