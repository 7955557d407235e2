/*
 * Checks how the gate and delay view enables, shows and labels its controls, and what it writes or
 * requests. A fixture puts the view over the processor's parameter state, attaches the sliders and
 * then runs the view's set-up. The tests act through setters, simulated mouse input or parameter
 * changes, and read the result back as digit strings, toggle states, captions or pixels. A spy on
 * the state tree counts property writes, while the processor's handover object tells whether an
 * LFO realignment was asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "editor/Palette.h"
#include "editor/RW4_ODGView.h"
#include "support/GuiFixture.h"
#include "support/ViewTestHelpers.h"

namespace
{
    namespace ids = ParameterIDs;

    // The order matters: a position in this list is the index given to getSlider, so "drive" is 0
    // and "gatephase" is 6. GetSliderGivesTheControlOfEachParameter walks both in step and fails
    // if they drift apart.
    const std::initializer_list<const char*> odgSliderIds {
        "drive",    "gatethreshold", "gatedepth",     "gatelfo1",   "gatelfo1host", "gatelfo2",
        "gatephase", "delaybpm",     "delayfeedback", "delaylevel", "delaynote",
    };

    class ODGViewTest : public GuiTest::GuiFixture
    {
    protected:
        ODGViewTest()
        {
            view.setBounds (0, 0, 448, 318);
            // Attaching comes before setUpControls because a JUCE slider attachment installs the
            // parameter's text conversion on its slider. Set-up running afterwards lets the view's
            // own formats, such as "42%" and "3x", win.
            attachments = ViewTest::attachSliders (apvts, view, odgSliderIds);
            view.setUpControls();
        }

        // Knobs and switches whose enabling depends on the flags, in a fixed order.
        std::string enablingPattern()
        {
            // Gives ten knob digits, a space and three switch digits. With the section and host
            // sync on but LFO 2 off, the result is "1111000111 110": the two LFO 2 knobs, the
            // delay rate and the add-LFOs switch are disabled.
            std::string pattern;

            for (auto* knob : { &view.gateThreshold, &view.gateDepth, &view.lfo1Freq, &view.lfo1Rate, &view.lfo2Freq,
                                &view.lfo2Phase, &view.delayRate, &view.delayFeedback, &view.delayLevel, &view.delayNote })
            {
                const auto enabled = knob->slider.isEnabled();
                // The caption follows the knob.
                const auto captionColour = knob->caption.findColour (juce::Label::textColourId);
                EXPECT_EQ (captionColour, enabled ? paletteText : PaletteColours::dimmed (paletteText));
                pattern += enabled ? '1' : '0';
            }

            pattern += ' ';

            for (auto* theSwitch : { &view.hostSyncSwitch, &view.lfo2Switch, &view.addLfosSwitch })
                pattern += theSwitch->isSwitchEnabled() ? '1' : '0';

            return pattern;
        }

        std::string visibilityPattern()
        {
            std::string pattern;

            for (juce::Component* child : std::initializer_list<juce::Component*> {
                     &view.gateThreshold, &view.gateDepth, &view.lfo1Freq, &view.lfo1Rate, &view.lfo2Freq,
                     &view.lfo2Phase, &view.lfo2Switch, &view.addLfosSwitch, &view.delayRate, &view.delayFeedback,
                     &view.delayLevel, &view.delayNote, &view.hostSyncSwitch })
                pattern += child->isVisible() ? '1' : '0';

            return pattern;
        }

        // Members are destroyed in reverse order, so the attachments go while the sliders they
        // refer to still exist. Keep the view declared before them.
        RW4_ODGView view { processor, apvts };
        ViewTest::Attachments attachments;
        GuiTest::TreeWriteSpy spy { apvts.state };
    };
}

TEST_F (ODGViewTest, TheSectionSwitchLfo2AndHostSyncDecideWhatCanBeTouched)
{
    struct Case
    {
        bool on, lfo2, hostSync;
        // Knobs: threshold depth lfo1freq lfo1rate lfo2freq lfo2phase
        // delayrate feedback level note; switches: hostsync lfo2 addlfos.
        const char* enabled;
    };

    // With the section off, the other two flags make no difference. With it on, LFO 2 frees its
    // two knobs and the add-LFOs switch, and host sync takes away the delay rate and nothing else.
    const Case cases[] {
        { false, false, false, "0000000000 000" },
        { false, false, true,  "0000000000 000" },
        { false, true,  false, "0000000000 000" },
        { false, true,  true,  "0000000000 000" },
        { true,  false, false, "1111001111 110" },
        { true,  false, true,  "1111000111 110" },
        { true,  true,  false, "1111111111 111" },
        { true,  true,  true,  "1111110111 111" },
    };

    using Setter = std::function<void (const Case&, bool invert)>;
    // With invert true a setter applies the opposite of the wanted flag: for c.on true, true !=
    // true gives false.
    const std::array<Setter, 3> setters {
        Setter ([this] (const Case& c, bool invert) { view.setGateDelayOn (c.on != invert); }),
        Setter ([this] (const Case& c, bool invert) { view.setLfo2On (c.lfo2 != invert); }),
        Setter ([this] (const Case& c, bool invert) { view.setHostSync (c.hostSync != invert); }),
    };

    for (const auto& c : cases)
    {
        // Whatever the order the editor's listener calls the setters in, and
        // whatever state they come from, the result is the same.
        std::array<int, 3> order { 0, 1, 2 };

        // next_permutation covers all six orders because it starts from the ascending one. It
        // returns false when it wraps from 210 back to 012, which ends the loop.
        do
        {
            SCOPED_TRACE (testing::Message() << "on " << c.on << ", lfo2 " << c.lfo2 << ", host sync " << c.hostSync
                                             << ", order " << order[0] << order[1] << order[2]);

            // This pass sets the three flags to the opposite of what the case wants, so the second
            // pass makes a real change in each setter instead of repeating what the previous order
            // left behind.
            for (int i : order)
                setters[(size_t) i] (c, true);

            for (int i : order)
                setters[(size_t) i] (c, false);

            EXPECT_EQ (enablingPattern(), c.enabled);
            EXPECT_EQ (view.isGateDelayOn(), c.on);
            EXPECT_EQ (view.isLfo2On(), c.lfo2);
            EXPECT_EQ (view.isHostSyncOn(), c.hostSync);
            EXPECT_EQ (view.gateDelaySwitch.isOn(), c.on);
            EXPECT_EQ (view.lfo2Switch.isOn(), c.lfo2);

            // Drive, the section switch and the two buttons are never disabled.
            EXPECT_TRUE (view.driveSlider.isEnabled());
            EXPECT_TRUE (view.gateDelaySwitch.isSwitchEnabled());
            EXPECT_TRUE (view.delayButton.isEnabled());
            EXPECT_TRUE (view.gateButton.isEnabled());
        } while (std::next_permutation (order.begin(), order.end()));
    }
}

TEST_F (ODGViewTest, TheModeAndHostSyncChooseTheControlsShown)
{
    struct Case
    {
        int type;
        bool hostSync;
        // threshold depth lfo1freq lfo1rate lfo2freq lfo2phase lfo2switch
        // addlfos | delayrate feedback level note | hostsync
        const char* visible;
        int mode;
    };

    // The adjacent literals join into one 13-digit string in the order of visibilityPattern. In
    // gate mode one of the two LFO 1 knobs shows: the third digit, frequency, without host sync,
    // or the fourth, rate, with it.
    const Case cases[] {
        { 1, false, "00000000" "1111" "1", RW4_ODGView::delayMode },
        { 1, true,  "00000000" "1111" "1", RW4_ODGView::delayMode },
        { 2, false, "11101111" "0000" "1", RW4_ODGView::gateMode },
        { 2, true,  "11011111" "0000" "1", RW4_ODGView::gateMode },
        // Anything but 1 is the gate.
        { 0, false, "11101111" "0000" "1", RW4_ODGView::gateMode },
        { 3, true,  "11011111" "0000" "1", RW4_ODGView::gateMode },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", host sync " << c.hostSync);

        // Type first (a preset load) and host sync first (a switch slide).
        view.setGateDelayType (c.type);
        view.setHostSync (c.hostSync);
        EXPECT_EQ (visibilityPattern(), c.visible);

        // Moves both values away and brings them back, host sync first this time. The detour is
        // type 2 for type 1 and type 1 for the rest, so 0, 2 and 3 do leave gate mode on the way.
        view.setHostSync (! c.hostSync);
        view.setGateDelayType (c.type == 1 ? 2 : 1);
        view.setHostSync (c.hostSync);
        view.setGateDelayType (c.type);
        EXPECT_EQ (visibilityPattern(), c.visible);

        EXPECT_EQ (view.getMode(), c.mode);
        EXPECT_EQ (view.delayButton.getToggleState(), c.mode == RW4_ODGView::delayMode);
        EXPECT_EQ (view.gateButton.getToggleState(), c.mode == RW4_ODGView::gateMode);
    }
}

TEST_F (ODGViewTest, TypeButtonsWriteTheModeOnlyWhenItChanges)
{
    // Feeds a type write back into the view, so a click travels from the button through the
    // property to setGateDelayType. The cast also turns the text "2" into 2.
    spy.onWrite = [this] (const GuiTest::TreeWriteSpy::Write& write)
    {
        if (write.property == ids::gdtype)
            view.setGateDelayType ((int) apvts.state.getProperty (ids::gdtype));
    };

    apvts.state.setProperty (ids::gdtype, 1, nullptr);
    spy.clear();

    ViewTest::clickRadioButton (view.gateButton);
    ASSERT_EQ (spy.count (ids::gdtype), 1);
    EXPECT_TRUE (spy.writes[0].value.isInt());
    EXPECT_EQ ((int) spy.writes[0].value, 2);
    EXPECT_EQ (view.getMode(), RW4_ODGView::gateMode);

    // Clicking the button already on, with the property as int or as the
    // text a preset load leaves, writes nothing.
    for (const juce::var loaded : { juce::var (2), juce::var ("2") })
    {
        // Passing through 1 makes the next write a change even if the property already holds 2. A
        // ValueTree sends no message for an equal value of the same type, so the view would not be
        // told.
        apvts.state.setProperty (ids::gdtype, 1, nullptr);
        apvts.state.setProperty (ids::gdtype, loaded, nullptr);
        ASSERT_TRUE (view.gateButton.getToggleState());
        spy.clear();

        ViewTest::clickRadioButton (view.gateButton);
        EXPECT_EQ (spy.count (ids::gdtype), 0);
    }

    ViewTest::clickRadioButton (view.delayButton);
    ASSERT_EQ (spy.count (ids::gdtype), 1);
    EXPECT_EQ ((int) spy.writes[0].value, 1);
    EXPECT_EQ (view.getMode(), RW4_ODGView::delayMode);
}

TEST_F (ODGViewTest, EndingADragOnAnLfoKnobRealignsTheGateLfos)
{
    auto& handover = processor.handover;
    // Discards a request left from set-up. Taking a request also clears it, and the loop below
    // depends on that: index 7 expects false right after index 6 gave true.
    handover.takeGateLfoResetRequest();

    const std::set<int> lfoKnobs { 3, 4, 5, 6 };

    for (int index = 0; index < RW4_ODGView::numSliders; ++index)
    {
        SCOPED_TRACE (index);
        view.sliderDragEnded (&view.getSlider (index));
        EXPECT_EQ (handover.takeGateLfoResetRequest(), lfoKnobs.count (index) == 1);
    }

    juce::Slider stranger;
    view.sliderDragEnded (&stranger);
    view.sliderDragEnded (nullptr);
    EXPECT_FALSE (handover.takeGateLfoResetRequest());
}

TEST_F (ODGViewTest, AMouseDragOnTheLfo2PhaseKnobRealignsTheGateLfos)
{
    // The phase knob is visible in gate mode and enabled with both the section and LFO 2 on.
    // Without these three settings the drag would not move it.
    view.setGateDelayType (2);
    view.setGateDelayOn (true);
    view.setLfo2On (true);
    processor.handover.takeGateLfoResetRequest();

    // The knob sits in the left part of the control at (280, 140).
    GuiTest::Mouse mouse (view);
    mouse.dragThrough ({ { 300.0f, 160.0f }, { 300.0f, 150.0f }, { 300.0f, 140.0f } });

    EXPECT_TRUE (processor.handover.takeGateLfoResetRequest());
}

TEST_F (ODGViewTest, GetSliderGivesTheControlOfEachParameter)
{
    juce::Slider* const expected[] {
        &view.driveSlider,        &view.gateThreshold.slider, &view.gateDepth.slider, &view.lfo1Freq.slider,
        &view.lfo1Rate.slider,    &view.lfo2Freq.slider,      &view.lfo2Phase.slider, &view.delayRate.slider,
        &view.delayFeedback.slider, &view.delayLevel.slider,  &view.delayNote.slider,
    };

    std::set<juce::Slider*> distinct;
    int index = 0;

    for (auto* id : odgSliderIds)
    {
        SCOPED_TRACE (id);
        auto& slider = view.getSlider (index);
        EXPECT_EQ (&slider, expected[index]);
        distinct.insert (&slider);

        const auto& range = apvts.getParameterRange (id);
        // 1.0 is the normalised maximum, so the slider reaches range.end only if it really follows
        // this id.
        apvts.getParameter (id)->setValueNotifyingHost (1.0f);
        EXPECT_NEAR (slider.getValue(), range.end, 1e-6);
        ++index;
    }

    // The set drops duplicates, so this size also proves that no slider was handed out for two
    // ids.
    EXPECT_EQ (distinct.size(), (size_t) RW4_ODGView::numSliders);
}

TEST_F (ODGViewTest, KnobsAndDriveShowTheirOwnValueText)
{
    apvts.getParameterAsValue ("drive").setValue (42.4);
    EXPECT_EQ (view.driveSlider.getTextFromValue (view.driveSlider.getValue()), "42%");
    EXPECT_FALSE (view.driveSlider.isTextBoxEditable());

    apvts.getParameterAsValue ("gatelfo1host").setValue (3.0);
    EXPECT_EQ (view.lfo1Rate.slider.getTextFromValue (view.lfo1Rate.slider.getValue()), "3x");
    EXPECT_EQ (view.lfo1Rate.caption.getText(), "LFO1 rate");
    EXPECT_EQ (view.gateThreshold.slider.getTextFromValue (0.5), "0.50");
    EXPECT_EQ (view.lfo2Phase.caption.getText(), "LFO2 phase");
}

TEST_F (ODGViewTest, SwitchesWriteTheirOwnProperties)
{
    EXPECT_EQ (view.gateDelaySwitch.getPropertyId(), ids::gdon);
    EXPECT_EQ (view.hostSyncSwitch.getPropertyId(), ids::hostsyncon);
    EXPECT_EQ (view.lfo2Switch.getPropertyId(), ids::lfo2on);
    EXPECT_EQ (view.addLfosSwitch.getPropertyId(), ids::addlfos);
}

TEST_F (ODGViewTest, TheHostSyncCaptionIsDimmedWhileTheSectionIsOff)
{
    const juce::Rectangle<int> caption (177, 282, 100, 20);
    auto brightPixels = [&] { return GuiTest::countPixels (GuiTest::snapshot (view), caption, paletteText, 12); };

    view.setGateDelayOn (true);
    // Finding some pixels first shows that the rectangle does cover the caption. Without this, the
    // zero below could pass on an empty area.
    EXPECT_GT (brightPixels(), 0);

    view.setGateDelayOn (false);
    EXPECT_EQ (brightPixels(), 0);
}
