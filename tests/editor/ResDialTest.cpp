/*
 * Checks a small number dial that shows the stiffness of one selected bar and changes it by
 * vertical drags. Selecting a bar loads its value from the parameter tree, a drag changes only the
 * shown value, and the release writes it back once if it differs from what was loaded. A write spy
 * on the tree tells a real change from a mere press, and snapshots over a black panel cover the
 * drawing.
 */
#include <gtest/gtest.h>

#include "editor/RW4_ResDial.h"
#include "processor/ParameterIDs.h"
#include "support/GuiFixture.h"

namespace
{
    class ResDialTest : public GuiTest::GuiFixture
    {
    protected:
        ResDialTest()
        {
            dial.setBounds (0, 0, 60, 24);
            // 15.3 does not survive a trip through float, so any write of the
            // shown value back into the tree is a visible change.
            apvts.state.setProperty (ParameterIDs::bar1stiffness, 15.3, nullptr);
        }

        // The dial comes before the mouse, which is bound to it and so needs it to exist first.
        RW4_ResDial dial { apvts };
        GuiTest::Mouse mouse { dial };
    };

    // Brightest red channel among the pixels of an image.
    int brightestRed (const juce::Image& image)
    {
        int brightest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        return brightest;
    }
}

TEST_F (ResDialTest, SetBarReadsThatBarsRigidityAsANumber)
{
    struct Case { juce::var stored; float shown; };
    // The stored value may be a double, a string or an integer. Text that is not a number and a
    // missing property both read as 0.
    for (auto c : { Case { 37.5, 37.5f }, Case { "42.25", 42.25f }, Case { 12, 12.0f },
                    Case { juce::var(), 0.0f }, Case { "not a number", 0.0f } })
    {
        apvts.state.setProperty (ParameterIDs::bar3stiffness, c.stored, nullptr);
        // Setting a void value still leaves the property present, so it is removed to get the case
        // where it does not exist.
        if (c.stored.isVoid())
            apvts.state.removeProperty (ParameterIDs::bar3stiffness, nullptr);

        dial.setBar (3);
        EXPECT_FLOAT_EQ (dial.getValue(), c.shown) << c.stored.toString();
    }

    dial.setBar (1);
    EXPECT_FLOAT_EQ (dial.getValue(), 15.3f);
    // Bars run from 0 to 4. With 5 or -1 there is nothing to read and the last value, 15.3, stays
    // on show, although the index itself is kept.
    dial.setBar (5);
    EXPECT_FLOAT_EQ (dial.getValue(), 15.3f);
    dial.setBar (-1);
    EXPECT_FLOAT_EQ (dial.getValue(), 15.3f);
    EXPECT_EQ (dial.getBar(), -1);
}

TEST_F (ResDialTest, DragChangesTwoTenthsPerPixelAndWritesOnceOnRelease)
{
    dial.setBar (1);
    GuiTest::TreeWriteSpy spy (apvts.state);

    // Only the distance from the press counts, so the points may lie outside the 24 pixel high
    // dial.
    mouse.down ({ 30.0f, 200.0f });
    EXPECT_TRUE (dial.isDragging());
    // Ten pixels up add 10 * 0.2 = 2.0 to 15.3. The next move ends 15 pixels below the press and
    // gives 15.3 - 3.0 = 12.3.
    mouse.drag ({ 30.0f, 190.0f });
    EXPECT_NEAR (dial.getValue(), 17.3f, 1.0e-4f);
    mouse.drag ({ 31.0f, 215.0f });
    EXPECT_NEAR (dial.getValue(), 12.3f, 1.0e-4f);
    mouse.drag ({ 40.0f, 215.0f });  // sideways changes nothing
    EXPECT_NEAR (dial.getValue(), 12.3f, 1.0e-4f);
    EXPECT_TRUE (spy.writes.empty());

    mouse.up ({ 40.0f, 215.0f });
    EXPECT_FALSE (dial.isDragging());
    ASSERT_EQ (spy.writes.size(), 1u);
    EXPECT_EQ (spy.writes[0].property, ParameterIDs::bar1stiffness);
    EXPECT_TRUE (spy.writes[0].value.isDouble());
    // The shown float is widened to double for the tree, so the two agree exactly.
    EXPECT_DOUBLE_EQ ((double) spy.writes[0].value, (double) dial.getValue());
}

TEST_F (ResDialTest, ValueStopsAtBothEnds)
{
    apvts.state.removeProperty (ParameterIDs::bar2stiffness, nullptr);
    dial.setBar (2);  // a missing property reads as 0
    EXPECT_EQ (dial.getValue(), 0.0f);
    GuiTest::TreeWriteSpy spy (apvts.state);

    // 600 pixels up would be 120, beyond the top of the range, so the value stops at 100. The
    // pause at y 400 adds no write of its own.
    mouse.dragThrough ({ { 30.0f, 700.0f }, { 30.0f, 400.0f }, { 30.0f, 100.0f } });
    EXPECT_FLOAT_EQ (dial.getValue(), 100.0f);
    ASSERT_EQ (spy.writes.size(), 1u);
    EXPECT_DOUBLE_EQ ((double) apvts.state.getProperty (ParameterIDs::bar2stiffness), 100.0);

    // 800 pixels down take off 160, which stops at 0.
    mouse.dragThrough ({ { 30.0f, 0.0f }, { 30.0f, 800.0f } });
    EXPECT_FLOAT_EQ (dial.getValue(), 0.0f);
    EXPECT_DOUBLE_EQ ((double) apvts.state.getProperty (ParameterIDs::bar2stiffness), 0.0);
}

TEST_F (ResDialTest, PressWithoutAChangeWritesNothing)
{
    dial.setBar (1);
    GuiTest::TreeWriteSpy spy (apvts.state);

    // If the press wrote the shown value back, 15.3 would turn into its nearest float, about
    // 15.3000002, and alter the project without the user having changed anything.
    mouse.click ({ 30.0f, 12.0f });
    EXPECT_TRUE (spy.writes.empty());

    // Up and back down to the same value is no change either.
    mouse.dragThrough ({ { 30.0f, 12.0f }, { 30.0f, 12.0f } });
    EXPECT_TRUE (spy.writes.empty());

    // Pushing further at the top end changes nothing.
    apvts.state.setProperty (ParameterIDs::bar1stiffness, 100.0, nullptr);
    // The dial does not show the new 100 until the bar is selected again.
    dial.setBar (1);
    // The spy has recorded the property set just above, which must not count as a write by the
    // dial.
    spy.clear();
    mouse.dragThrough ({ { 30.0f, 100.0f }, { 30.0f, 50.0f } });
    EXPECT_TRUE (spy.writes.empty());
    EXPECT_DOUBLE_EQ ((double) apvts.state.getProperty (ParameterIDs::bar1stiffness), 100.0);
}

TEST_F (ResDialTest, ABarOutsideTheRangeIsNeverWritten)
{
    dial.setBar (1);
    // Bar 9 has no property, so the dial keeps bar 1's 15.3. The drag of 50 pixels then shows
    // 25.3, but it must reach neither bar 9 nor bar 1.
    dial.setBar (9);
    GuiTest::TreeWriteSpy spy (apvts.state);
    mouse.dragThrough ({ { 30.0f, 100.0f }, { 30.0f, 50.0f } });
    EXPECT_NEAR (dial.getValue(), 25.3f, 1.0e-4f);
    EXPECT_TRUE (spy.writes.empty());
}

TEST_F (ResDialTest, ChangingTheBarDuringADragWritesOnlyARealChangeOfTheNewBar)
{
    apvts.state.setProperty (ParameterIDs::bar0stiffness, 20.7, nullptr);
    dial.setBar (0);
    GuiTest::TreeWriteSpy spy (apvts.state);

    mouse.down ({ 30.0f, 100.0f });
    mouse.drag ({ 30.0f, 90.0f });
    dial.setBar (1);  // the setup view selects another bar meanwhile
    mouse.up ({ 30.0f, 90.0f });
    // The 22.7 reached for bar 0 is dropped, and bar 1 keeps its 15.3: the release compares with
    // the newly loaded value, not with the one from the press.
    EXPECT_TRUE (spy.writes.empty());
    EXPECT_DOUBLE_EQ ((double) apvts.state.getProperty (ParameterIDs::bar1stiffness), 15.3);
}

TEST_F (ResDialTest, DrawsArrowsAndDimsItsTextWhileDragging)
{
    // Gives the dial a known black background, so that the brightest pixel belongs to the dial's
    // own drawing. The panel is destroyed before the fixture's dial, and a JUCE component detaches
    // its children when it goes.
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } panel;
    panel.setBounds (0, 0, 60, 60);
    panel.addAndMakeVisible (dial);
    dial.setBar (1);

    auto image = GuiTest::snapshot (panel);
    // Arrows at the top and bottom centre; the text right-aligned.
    EXPECT_TRUE (GuiTest::pixelIs (image, 29, 3, juce::Colour (0xff666666)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 29, 20, juce::Colour (0xff666666)));
    EXPECT_EQ (brightestRed (image), 0xbf);
    // The tolerance of 60 takes in the softer edges of the text but not the arrows, which at 0x66
    // are 89 steps darker than 0xbf.
    const auto ink = GuiTest::boundsOfColour (image, juce::Colour (0xffbfbfbf), 60);
    EXPECT_GE (ink.getRight(), 55);
    EXPECT_LT (ink.getBottom(), 20);

    // Wider, the text stays at the right edge.
    dial.setSize (90, 24);
    panel.setSize (90, 60);
    image = GuiTest::snapshot (panel);
    // The dial has grown by 30 pixels, so right-aligned text must move by exactly that much and
    // keep its shape.
    EXPECT_EQ (GuiTest::boundsOfColour (image, juce::Colour (0xffbfbfbf), 60), ink.translated (30, 0));

    mouse.down ({ 30.0f, 12.0f });
    image = GuiTest::snapshot (panel);
    // The text drops from 0xbf to 0x88 as soon as the button is down, before any movement.
    EXPECT_EQ (brightestRed (image), 0x88);
    mouse.up ({ 30.0f, 12.0f });
}
