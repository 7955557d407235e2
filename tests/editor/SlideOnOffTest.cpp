/*
 * Tests a sliding switch that asks for a new state by writing 0 or 1 to a state tree property and
 * leaves its own shown state alone. A mouse position counts only on the half opposite to the shown
 * state, and setOn starts a timer that moves the knob between 1 and 20. The tests therefore play
 * the listener's part, calling setOn and firing the timer by hand. A spy on the tree records the
 * writes and is attached after the setup writes, so that those do not count.
 */
#include <gtest/gtest.h>

#include "editor/RW4_SlideOnOff.h"
#include "processor/ParameterIDs.h"
#include "support/GuiFixture.h"

namespace
{
    class SlideOnOffTest : public GuiTest::GuiFixture
    {
    protected:
        SlideOnOffTest()
        {
            slideSwitch.setBounds (0, 0, 42, 22);
            slideSwitch.setPropertyId (ParameterIDs::polyon);
            // Text, so that any write of 0 or 1 is a visible change.
            apvts.state.setProperty (ParameterIDs::polyon, "unset", nullptr);
        }

        // Shows the state the way the editor's listener does, animation finished.
        void show (bool on)
        {
            slideSwitch.setOn (on);
            // The knob has 19 pixels to cover at 3.1 a tick, so seven ticks bring it to rest at
            // either end.
            GuiTest::fireTimer (slideSwitch, 7);
        }

        // The base class owns apvts, so it exists before this member. The mouse is built from the
        // switch and has to be declared after it.
        RW4_SlideOnOff slideSwitch { apvts };
        GuiTest::Mouse mouse { slideSwitch };
    };

    const auto body = juce::Colour (0xff333838);
}

TEST_F (SlideOnOffTest, ClickWritesOnlyOnTheSideOppositeTheShownState)
{
    struct Case { bool shownOn; float x; int expectedWrite; };  // -1: nothing
    // The middle is at x = 20 and belongs to neither side: 19 can only ask for off, 21 only for
    // on, and 20 asks for nothing in either state.
    for (auto c : { Case { false, 5.0f, -1 }, Case { false, 19.0f, -1 }, Case { false, 20.0f, -1 },
                    Case { false, 21.0f, 1 }, Case { false, 40.0f, 1 },
                    Case { true, 5.0f, 0 }, Case { true, 19.0f, 0 }, Case { true, 20.0f, -1 },
                    Case { true, 21.0f, -1 }, Case { true, 40.0f, -1 } })
    {
        show (c.shownOn);
        // A tree reports no change when an equal value is written. Without this reset the second
        // click that writes 0 would go unseen, as the first one left a 0 behind. It also has to
        // come before the spy is attached.
        apvts.state.setProperty (ParameterIDs::polyon, "unset", nullptr);
        GuiTest::TreeWriteSpy spy (apvts.state);

        mouse.click ({ c.x, 11.0f });

        SCOPED_TRACE (testing::Message() << "shown " << c.shownOn << ", x " << c.x);
        if (c.expectedWrite < 0)
        {
            EXPECT_TRUE (spy.writes.empty());
        }
        else
        {
            // This one has to stop the test on failure, since the next lines read the first
            // element.
            ASSERT_EQ (spy.writes.size(), 1u);
            EXPECT_EQ (spy.writes[0].property, ParameterIDs::polyon);
            EXPECT_TRUE (spy.writes[0].value.isInt());
            EXPECT_EQ ((int) spy.writes[0].value, c.expectedWrite);
        }

        // The switch never changes its own shown state.
        EXPECT_EQ (slideSwitch.isOn(), c.shownOn);
    }
}

TEST_F (SlideOnOffTest, WritesAnIntegerOverAValueOfAnotherType)
{
    // The old value equals 0 but is a double, so the isInt check below passes only if the click
    // really replaced it.
    apvts.state.setProperty (ParameterIDs::polyon, 0.0, nullptr);
    show (true);
    mouse.click ({ 3.0f, 11.0f });
    EXPECT_TRUE (apvts.state.getProperty (ParameterIDs::polyon).isInt());
    EXPECT_EQ ((int) apvts.state.getProperty (ParameterIDs::polyon), 0);
}

TEST_F (SlideOnOffTest, DraggingAcrossTheMiddleTogglesAtEachCrossing)
{
    GuiTest::TreeWriteSpy spy (apvts.state);
    // The editor's listener shows each written state at once.
    spy.onWrite = [this] (const GuiTest::TreeWriteSpy::Write& write) { slideSwitch.setOn ((int) write.value == 1); };

    // Starting from off, 5 asks for nothing, 25 writes 1, 30 is already on the shown side, 10
    // writes 0, the repeated 10 does nothing, 26 writes 1 and the exact middle leaves that
    // standing.
    mouse.dragThrough ({ { 5.0f, 11.0f }, { 25.0f, 11.0f }, { 30.0f, 11.0f }, { 10.0f, 11.0f },
                         { 10.0f, 11.0f }, { 26.0f, 11.0f }, { 20.0f, 11.0f } });

    std::vector<int> written;
    for (auto& w : spy.writes)
        written.push_back ((int) w.value);

    EXPECT_EQ (written, (std::vector<int> { 1, 0, 1 }));
    EXPECT_TRUE (slideSwitch.isOn());
}

TEST_F (SlideOnOffTest, DisabledSwitchIgnoresTheMouseButStillAnimates)
{
    slideSwitch.setSwitchEnabled (false);
    GuiTest::TreeWriteSpy spy (apvts.state);

    // The switch is shown off, so 30 and 35 would each ask for on if it were enabled.
    mouse.dragThrough ({ { 30.0f, 11.0f }, { 35.0f, 11.0f }, { 2.0f, 11.0f } });
    EXPECT_TRUE (spy.writes.empty());

    slideSwitch.setOn (true);
    EXPECT_TRUE (GuiTest::isTimerRunning (slideSwitch));
    GuiTest::fireTimer (slideSwitch, 7);
    EXPECT_FLOAT_EQ (slideSwitch.getKnobPosition(), 20.0f);

    slideSwitch.setSwitchEnabled (true);
    // Off has to be shown again, or a click at 30 would fall on the side already shown. The same
    // spy is still attached, so the count of 1 also covers the disabled drag.
    show (false);
    mouse.click ({ 30.0f, 11.0f });
    EXPECT_EQ (spy.writes.size(), 1u);
}

TEST_F (SlideOnOffTest, WithoutAPropertyIdNothingIsWritten)
{
    RW4_SlideOnOff unnamed (apvts);
    unnamed.setBounds (0, 0, 42, 22);
    GuiTest::TreeWriteSpy spy (apvts.state);
    GuiTest::Mouse (unnamed).click ({ 30.0f, 11.0f });
    EXPECT_TRUE (spy.writes.empty());
}

TEST_F (SlideOnOffTest, SlideTakesSevenTicksOf33MsEachWay)
{
    slideSwitch.setOn (true);
    EXPECT_EQ (GuiTest::timerInterval (slideSwitch), 33);

    // Each tick adds 3.1 to the start at 1. The seventh would reach 22.7 and is held at 20, and
    // that same tick stops the timer.
    const float onward[] = { 4.1f, 7.2f, 10.3f, 13.4f, 16.5f, 19.6f, 20.0f };
    for (auto expected : onward)
    {
        EXPECT_TRUE (GuiTest::isTimerRunning (slideSwitch));
        GuiTest::fireTimer (slideSwitch);
        EXPECT_NEAR (slideSwitch.getKnobPosition(), expected, 1.0e-4f);
    }
    EXPECT_FALSE (GuiTest::isTimerRunning (slideSwitch));

    slideSwitch.setOn (false);
    for (int tick = 0; tick < 6; ++tick)
        GuiTest::fireTimer (slideSwitch);
    // Six ticks back from 20 take off 18.6. The seventh would pass 1 and is held there.
    EXPECT_NEAR (slideSwitch.getKnobPosition(), 1.4f, 1.0e-4f);
    EXPECT_TRUE (GuiTest::isTimerRunning (slideSwitch));
    GuiTest::fireTimer (slideSwitch);
    EXPECT_FLOAT_EQ (slideSwitch.getKnobPosition(), 1.0f);
    EXPECT_FALSE (GuiTest::isTimerRunning (slideSwitch));

    // Asking for the state already shown clamps at the end in one tick.
    slideSwitch.setOn (false);
    GuiTest::fireTimer (slideSwitch);
    EXPECT_FLOAT_EQ (slideSwitch.getKnobPosition(), 1.0f);
    EXPECT_FALSE (GuiTest::isTimerRunning (slideSwitch));
}

TEST_F (SlideOnOffTest, BodyTintFollowsTheKnobAndKnobColourTheEnabledState)
{
    // The tint's alpha grows with the knob position: 0 at 1, so the body is plain when off, and 19
    // / 30 at 20.
    const auto tint = [] (float knob) { return juce::Colour::fromFloatRGBA (0.3f, 0.3f, 0.6f, (knob - 1.0f) / 30.0f); };
    const auto knobOn = juce::Colour (0xcccccccc);
    const auto knobOff = juce::Colour (0xcc808080);

    struct Case { bool on; bool enabled; float bodyX; float knobCentreX; };
    // The body is sampled on the side the knob has left, so the knob cannot cover the pixel. The
    // knob colours are translucent and are expected blended over the body.
    for (auto c : { Case { false, true, 32.0f, 10.0f }, Case { true, true, 10.0f, 29.0f },
                    Case { true, false, 10.0f, 29.0f }, Case { false, false, 32.0f, 10.0f } })
    {
        slideSwitch.setSwitchEnabled (c.enabled);
        show (c.on);
        const auto image = GuiTest::snapshot (slideSwitch);
        const auto knob = slideSwitch.getKnobPosition();
        const auto bodyColour = c.enabled ? GuiTest::composite (body, tint (knob)) : body;

        SCOPED_TRACE (testing::Message() << "on " << c.on << ", enabled " << c.enabled);
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) c.bodyX, 11, bodyColour, 1));
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) c.knobCentreX, 10,
                                       GuiTest::composite (bodyColour, c.enabled ? knobOn : knobOff), 1));
    }
}
