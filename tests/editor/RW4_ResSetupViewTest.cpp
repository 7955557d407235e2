/*
 * Checks the resonator set-up view, which keeps a full set of controls for 5 bars and 10 springs
 * but shows one set of each at a time. Selecting a bar or spring swaps the visible set, the
 * heading and, for bars, the rigidity dial. A mouse step on the + and - areas does the same and
 * also raises a flag that waits for the editor's hand-over. The fixture attaches the knobs, runs
 * the set-up and lays out the view before the tests use setters, mouse events, property writes and
 * snapshots. The lock button is also tested alone.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/RW4_ResSetupView.h"
#include "support/GuiFixture.h"

namespace
{
    using Point = juce::Point<float>;

    struct ResSetupViewTest : GuiTest::GuiFixture
    {
        ResSetupViewTest()
        {
            // As the editor does: attach, set up once, then lay out.
            for (int b = 0; b < 5; ++b)
            {
                // getBarSlider counts from 1 in blocks of five: 1 to 5 are sustain, 6 to 10 tone
                // and 11 to 15 mass. Bar 2 (b = 1) therefore uses 2, 7 and 12.
                attach (ParameterIDs::barSustain (b), view.getBarSlider (1 + b));
                attach (ParameterIDs::barTone (b), view.getBarSlider (6 + b));
                attach (ParameterIDs::barMass (b), view.getBarSlider (11 + b));
            }

            for (int s = 0; s < 10; ++s)
            {
                attach (ParameterIDs::springFrequency (s), view.getSpringFreqSlider (s));
                attach (ParameterIDs::springNonlinearity (s), view.getSpringNonlinSlider (s));
                attach (ParameterIDs::springDecay (s), view.getSpringDecaySlider (s));
            }

            view.setUpControls();
            view.setBounds (0, 0, 488, 331);
        }

        ~ResSetupViewTest() override
        {
            // The attachments refer to the view's sliders, so they have to be released while the
            // view is still alive.
            attachments.clear();
        }

        void attach (ParameterIDs::Param p, juce::Slider& slider)
        {
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                apvts, ParameterIDs::id (p), slider));
        }

        template <typename Control, size_t n>
        static std::vector<int> visibleIndices (Control (&controls)[n])
        {
            // Taking the array by reference lets the compiler deduce its length, so one helper
            // serves the sets of 5 and of 10, whatever their control type.
            std::vector<int> visible;
            for (size_t i = 0; i < n; ++i)
                if (controls[i].isVisible())
                    visible.push_back ((int) i);
            return visible;
        }

        RW4_ResSetupView view { apvts };
        GuiTest::Mouse mouse { view };
        std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
    };
}

TEST_F (ResSetupViewTest, ExactlyOneSetOfTheSelectionIsVisible)
{
    const std::vector<int> expectedNone {};

    // The order jumps both up and down, so a set left visible by an earlier selection would show.
    // It ends on 1, which the check after the spring loop relies on.
    for (int b : { 0, 2, 4, 1 })
    {
        view.selectBar (b);
        const std::vector<int> only { b };
        EXPECT_EQ (visibleIndices (view.sustainControls), only);
        EXPECT_EQ (visibleIndices (view.toneControls), only);
        EXPECT_EQ (visibleIndices (view.massControls), only);
        EXPECT_EQ (visibleIndices (view.lockButtons), only);
        EXPECT_EQ (view.rigidityDial.getBar(), b);
        EXPECT_EQ (view.getBarHeading(), "Bar " + juce::String (b + 1));
    }

    for (int s : { 0, 9, 5 })
    {
        view.selectSpring (s);
        const std::vector<int> only { s };
        EXPECT_EQ (visibleIndices (view.springFreqControls), only);
        EXPECT_EQ (visibleIndices (view.springNonlinControls), only);
        EXPECT_EQ (visibleIndices (view.springDecayControls), only);
        EXPECT_EQ (visibleIndices (view.springSwitches), only);
        EXPECT_EQ (view.getSpringHeading(), "Spring " + juce::String (s + 1));
    }

    // Selecting a spring leaves the bar's set alone and the other way round.
    EXPECT_EQ (visibleIndices (view.sustainControls), std::vector<int> { 1 });
    EXPECT_TRUE (view.rigidityDial.isVisible());

    // Neither raises a selection flag: they serve the editor's hand-over.
    EXPECT_FALSE (view.barSelectionChanged);
    EXPECT_FALSE (view.springSelectionChanged);
}

TEST_F (ResSetupViewTest, SelectionIsLimitedToTheBarsAndSprings)
{
    // The same number is clamped separately for each kind: 7 becomes bar index 4 but stays spring
    // index 7, and 12 becomes 4 and 9. The smallest int checks that a far negative number also
    // ends at 0.
    const struct { int given, bar, spring; } cases[] {
        { 7, 4, 7 }, { -1, 0, 0 }, { 12, 4, 9 }, { 3, 3, 3 }, { std::numeric_limits<int>::min(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        view.selectBar (c.given);
        view.selectSpring (c.given);
        EXPECT_EQ (view.selectedBar, c.bar) << c.given;
        EXPECT_EQ (view.selectedSpring, c.spring) << c.given;
        EXPECT_EQ (visibleIndices (view.sustainControls), std::vector<int> { c.bar });
        EXPECT_EQ (visibleIndices (view.springSwitches), std::vector<int> { c.spring });
    }
}

TEST_F (ResSetupViewTest, SteppingStopsAtTheEndsAndIgnoresTheGaps)
{
    struct StepCase
    {
        const char* what;
        int bar, spring;  // selection before
        Point at;
        int barAfter, springAfter;
        bool barFlag, springFlag;
    };

    // Bar and spring numbers are zero-based, so index 4 is bar 5 and index 9 is spring 10. A step
    // at either end changes nothing and raises no flag. The point at x = 150 lies exactly on the
    // edge of the bar + area and must count as outside.
    const StepCase cases[] {
        { "bar +", 0, 0, { 160.0f, 20.0f }, 1, 0, true, false },
        { "bar + at bar 5", 4, 0, { 160.0f, 20.0f }, 4, 0, false, false },
        { "bar -", 3, 0, { 180.0f, 20.0f }, 2, 0, true, false },
        { "bar - at bar 1", 0, 0, { 180.0f, 20.0f }, 0, 0, false, false },
        { "spring +", 0, 8, { 410.0f, 20.0f }, 0, 9, false, true },
        { "spring + at spring 10", 0, 9, { 410.0f, 20.0f }, 0, 9, false, false },
        { "spring -", 0, 1, { 440.0f, 20.0f }, 0, 0, false, true },
        { "spring - at spring 1", 0, 0, { 440.0f, 20.0f }, 0, 0, false, false },
        { "gap between bar + and -", 2, 5, { 171.5f, 20.0f }, 2, 5, false, false },
        { "gap after bar -", 2, 5, { 300.0f, 20.0f }, 2, 5, false, false },
        { "gap between spring + and -", 2, 5, { 424.0f, 20.0f }, 2, 5, false, false },
        { "on the edge of bar +", 2, 5, { 150.0f, 20.0f }, 2, 5, false, false },
        { "below the strip", 2, 5, { 160.0f, 40.0f }, 2, 5, false, false },
        { "far below the strip", 2, 5, { 440.0f, 90.0f }, 2, 5, false, false },
    };

    for (const auto& c : cases)
    {
        view.selectBar (c.bar);
        view.selectSpring (c.spring);
        // selectBar and selectSpring leave the flags alone, so one raised by the previous case
        // would still be set here and spoil the comparison.
        view.barSelectionChanged = view.springSelectionChanged = false;

        // The checks run while the button is still held, because the step happens on the press and
        // the pressed look ends with the release.
        mouse.down (c.at);
        EXPECT_EQ (view.selectedBar, c.barAfter) << c.what;
        EXPECT_EQ (view.selectedSpring, c.springAfter) << c.what;
        EXPECT_EQ (view.barSelectionChanged, c.barFlag) << c.what;
        EXPECT_EQ (view.springSelectionChanged, c.springFlag) << c.what;
        // The pressed look comes with a step and only with one.
        const bool pressed = view.barPlusPressed || view.barMinusPressed || view.springPlusPressed || view.springMinusPressed;
        EXPECT_EQ (pressed, c.barFlag || c.springFlag) << c.what;
        EXPECT_EQ (visibleIndices (view.sustainControls), std::vector<int> { c.barAfter }) << c.what;

        mouse.up (c.at);
        EXPECT_FALSE (view.barPlusPressed || view.barMinusPressed || view.springPlusPressed || view.springMinusPressed) << c.what;
    }
}

TEST_F (ResSetupViewTest, APressedStepperIsDrawnDarker)
{
    const juce::Rectangle<int> barPlus (151, 14, 20, 20);
    // JUCE's default darker() divides each channel by 1.4. A channel of 0xbf goes from 191 to 136
    // and then to 97, which is the 0x61 expected here.
    ASSERT_EQ (paletteText.darker().darker().getARGB(), 0xff616161u);

    // The brightest pixel of the "+" (its rule lies just outside the area).
    auto brightest = [this, barPlus]
    {
        const auto image = GuiTest::snapshot (view);
        // The brightest pixel stands for the colour of the sign, since its smoothed edges are
        // dimmer. Red alone is enough for a grey.
        int best = 0;
        for (int y = barPlus.getY(); y < barPlus.getBottom(); ++y)
            for (int x = barPlus.getX(); x < 170; ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    };

    EXPECT_NEAR (brightest(), 0xbf, 3);
    // The button stays down during the next snapshot; a full click would already have restored the
    // normal colour.
    mouse.down ({ 160.0f, 20.0f });
    EXPECT_NEAR (brightest(), 0x61, 3);
    mouse.up ({ 160.0f, 20.0f });
    EXPECT_NEAR (brightest(), 0xbf, 3);
}

TEST_F (ResSetupViewTest, ARigidityChangeKeepsAStepNotYetHandedOver)
{
    // The user steps to bar 2 here; before the editor's timer passes that on
    // to the drawing (which still shows bar 1), a rigidity property changes.
    mouse.click ({ 160.0f, 20.0f });
    ASSERT_EQ (view.selectedBar, 1);
    ASSERT_TRUE (view.barSelectionChanged);

    apvts.state.setProperty (ParameterIDs::barStiffness (1), 55.0, nullptr);
    // The refresh must reload the dial for the bar selected in the view, not for the one still
    // drawn. If it also cleared the flag, the drawing would never learn of the step.
    view.refreshSelectedBar();

    EXPECT_EQ (view.selectedBar, 1);
    EXPECT_EQ (view.rigidityDial.getBar(), 1);
    EXPECT_FLOAT_EQ (view.rigidityDial.getValue(), 55.0f);
    EXPECT_EQ (visibleIndices (view.sustainControls), std::vector<int> { 1 });
    // The step is still waiting for the timer to pass it on.
    EXPECT_TRUE (view.barSelectionChanged);
}

TEST_F (ResSetupViewTest, TheDialFollowsTheSelectedBarsRigidity)
{
    for (int b = 0; b < 5; ++b)
        apvts.state.setProperty (ParameterIDs::barStiffness (b), 10.0 * (b + 1) + 0.5, nullptr);

    for (int b : { 3, 0, 4 })
    {
        view.selectBar (b);
        EXPECT_FLOAT_EQ (view.rigidityDial.getValue(), 10.0f * (float) (b + 1) + 0.5f) << b;
    }
}

TEST_F (ResSetupViewTest, ASpringSwitchedOffGreysOutItsKnobsOnly)
{
    const auto dimmed = PaletteColours::dimmed (paletteText);

    view.setSpringOn (6, false);
    EXPECT_FALSE (view.springSwitches[6].isOn());

    // The arrays decay to pointers in this list, which lets one loop cover the three knob sets but
    // loses their length, so the 10 below is written out.
    for (auto* controls : { view.springFreqControls, view.springNonlinControls, view.springDecayControls })
    {
        for (int s = 0; s < 10; ++s)
        {
            EXPECT_EQ (controls[s].slider.isEnabled(), s != 6) << s;
            EXPECT_EQ (controls[s].caption.findColour (juce::Label::textColourId), s == 6 ? dimmed : paletteText) << s;
        }
    }

    view.setSpringOn (6, true);
    EXPECT_TRUE (view.springSwitches[6].isOn());

    for (auto* controls : { view.springFreqControls, view.springNonlinControls, view.springDecayControls })
    {
        EXPECT_TRUE (controls[6].slider.isEnabled());
        EXPECT_EQ (controls[6].caption.findColour (juce::Label::textColourId), paletteText);
    }

    // Other indices do nothing.
    view.setSpringOn (10, false);
    view.setSpringOn (-1, false);
    // Springs 9 and 0 are the ones that would be disabled if 10 and -1 were clamped as a selection
    // is, instead of being ignored.
    EXPECT_TRUE (view.springFreqControls[9].slider.isEnabled());
    EXPECT_TRUE (view.springFreqControls[0].slider.isEnabled());
}

TEST_F (ResSetupViewTest, EachSwitchWritesItsSpringsProperty)
{
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ (view.springSwitches[s].getPropertyId(), ParameterIDs::springOn (s));

    // The switch shows off until told otherwise; a click on its right half
    // writes the integer 1 into its spring's property.
    apvts.state.setProperty (ParameterIDs::springOn (3), 0, nullptr);
    // Hidden components receive no mouse events, so spring 4 has to be selected before its switch
    // can be clicked. The spy is created afterwards and does not count the preparing write.
    view.selectSpring (3);
    GuiTest::TreeWriteSpy spy (apvts.state);
    // The switch is 37 pixels wide and starts at x = 310, so 30 pixels in is well past its middle
    // at 18.5.
    mouse.click ({ 310.0f + 30.0f, 70.0f });

    ASSERT_EQ (spy.writes.size(), 1u);
    EXPECT_EQ (spy.writes[0].property, ParameterIDs::springOn (3));
    EXPECT_EQ ((int) spy.writes[0].value, 1);
}

TEST_F (ResSetupViewTest, AccessorsHandOutTheRightSliders)
{
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_EQ (&view.getBarSlider (1 + b), &view.sustainControls[b].slider);
        EXPECT_EQ (&view.getBarSlider (6 + b), &view.toneControls[b].slider);
        EXPECT_EQ (&view.getBarSlider (11 + b), &view.massControls[b].slider);
    }

    // Index 0 is outside too, because the count starts at 1, and 16 is the first number past the
    // mass block. These fall back to the first sustain slider so that a valid reference comes
    // back.
    for (int index : { 0, 16, -1, 100 })
        EXPECT_EQ (&view.getBarSlider (index), &view.sustainControls[0].slider) << index;

    for (int s = 0; s < 10; ++s)
    {
        EXPECT_EQ (&view.getSpringFreqSlider (s), &view.springFreqControls[s].slider);
        EXPECT_EQ (&view.getSpringNonlinSlider (s), &view.springNonlinControls[s].slider);
        EXPECT_EQ (&view.getSpringDecaySlider (s), &view.springDecayControls[s].slider);
    }
}

TEST_F (ResSetupViewTest, KnobsAreCaptionedAndShowTheirUnits)
{
    struct KnobCase
    {
        // A reference, so that the checks look at the view's own control and nothing is copied.
        RW4_SliderAndLabel& control;
        const char* caption;
        const char* suffix;
        int decimals;
    };

    const KnobCase cases[] {
        { view.sustainControls[2], "Sustain", "sec", 1 },
        { view.toneControls[0], "Tone", "%", 0 },
        { view.massControls[4], "Mass", "", 1 },
        { view.springFreqControls[7], "Stiffness", "%", 0 },
        { view.springNonlinControls[1], "Nonlinear", "%", 0 },
        { view.springDecayControls[9], "Decay", "%", 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.control.caption.getText(), c.caption);
        EXPECT_EQ (c.control.slider.getTextValueSuffix(), c.suffix) << c.caption;
        EXPECT_EQ (c.control.slider.getNumDecimalPlacesToDisplay(), c.decimals) << c.caption;
        EXPECT_FLOAT_EQ (c.control.caption.getFont().getHeight(), 16.0f) << c.caption;
        EXPECT_EQ (c.control.getBounds().getWidth(), 200) << c.caption;
    }

    // Layout has to place hidden controls as well: spring 4's decay knob and spring 9's switch are
    // checked together, although they can't both be visible.
    EXPECT_EQ (view.sustainControls[0].getBounds(), juce::Rectangle<int> (65, 105, 200, 50));
    EXPECT_EQ (view.springDecayControls[3].getBounds(), juce::Rectangle<int> (298, 255, 200, 50));
    EXPECT_EQ (view.rigidityDial.getBounds(), juce::Rectangle<int> (65, 51, 48, 40));
    EXPECT_EQ (view.lockButtons[2].getBounds(), juce::Rectangle<int> (20, 6, 14, 24));
    EXPECT_EQ (view.springSwitches[8].getBounds(), juce::Rectangle<int> (310, 60, 37, 20));
}

TEST_F (ResSetupViewTest, TheVisibleLockButtonTogglesItsOwnBarOnlyAndWritesNothing)
{
    GuiTest::TreeWriteSpy spy (apvts.state);
    view.selectBar (2);

    mouse.down ({ 27.0f, 18.0f });
    // The lock buttons share a position, so this confirms that the press reached the visible one.
    // The point (27, 18) is the centre of the bounds at (20, 6), which measure 14 by 24.
    EXPECT_EQ (mouse.getTarget(), &view.lockButtons[2]);
    mouse.up ({ 27.0f, 18.0f });

    const bool afterOne[5] { true, true, false, true, true };
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ (view.lockButtons[b].unlocked, afterOne[b]) << b;

    // A second click must bring the same button back, leaving all five unlocked as they began.
    mouse.click ({ 27.0f, 18.0f });
    for (int b = 0; b < 5; ++b)
        EXPECT_TRUE (view.lockButtons[b].isUnlocked()) << b;

    // The lock state lives in the button alone; neither click may touch the parameter state.
    EXPECT_TRUE (spy.writes.empty());
}

TEST (RW4_LockButton, DrawsTheOpenShackleOrTheDiagonal)
{
    RW4_LockButton lock;
    lock.setBounds (0, 0, 14, 24);
    ASSERT_TRUE (lock.unlocked);

    // Reads alpha, not colour: the button is drawn without a parent behind it, so a pixel it
    // leaves unpainted stays transparent.
    auto brightness = [] (const juce::Image& image, int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };

    // (7, 17) lies on the diagonal across the body, (5, 8) on the shackle.
    auto image = GuiTest::snapshot (lock);
    // The limits 60 and 10 leave room for smoothed edges, where a line covers part of a pixel.
    // Both points are checked in both states, so a shape that is always drawn would fail.
    EXPECT_GT (brightness (image, 5, 8), 60);
    EXPECT_LT (brightness (image, 7, 17), 10);

    GuiTest::Mouse mouse (lock);
    mouse.click ({ 7.0f, 12.0f });
    ASSERT_FALSE (lock.unlocked);

    image = GuiTest::snapshot (lock);
    EXPECT_LT (brightness (image, 5, 8), 10);
    EXPECT_GT (brightness (image, 7, 17), 60);
}
