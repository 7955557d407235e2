/*
 * Tests the driver view against a live parameter state: which controls it shows for a type and MPE
 * setting, what its buttons write, what its switches disable, which slider an index gives and what
 * it paints. Some tests call the view's setters directly. Others click a button, which writes the
 * type into the tree, and a handler in the fixture hands it back to the view. A spy records the
 * tree's writes, so tests that count them first clear what their own setup wrote.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "editor/Palette.h"
#include "editor/RW4_DriverView.h"
#include "support/GuiFixture.h"
#include "support/ViewTestHelpers.h"

namespace
{
    namespace ids = ParameterIDs;

    // The parameters the editor attaches, in getSlider order.
    const std::initializer_list<const char*> driverSliderIds {
        "sawattack",    "sawdecay",       "sawrelease",   "sawtone",  "sawporta", "stringsustain", "stringtone",
        "stringinharm", "stringchorus",   "stringpluckpos", "stringoutpos", "randepth", "strikerate",
    };

    class DriverViewTest : public GuiTest::GuiFixture
    {
    protected:
        // Attachments are made before the controls are set up because a JUCE slider attachment
        // installs its own value-to-text function, which would replace one put on the slider
        // earlier. The fixed size matters as well: later tests rely on exact bounds and pixel
        // positions.
        DriverViewTest()
        {
            view.setBounds (0, 0, 448, 331);
            attachments = ViewTest::attachSliders (apvts, view, driverSliderIds);
            view.setUpControls();
        }

        // What the editor's tree listener does for the driver's properties.
        void followTreeLikeTheEditor()
        {
            // The type is read back from the tree and cast, so the text "2" left by a preset load
            // reaches the view as the number 2, just as an int would.
            spy.onWrite = [this] (const GuiTest::TreeWriteSpy::Write& write)
            {
                if (write.property == ids::etype)
                    view.setExcitationType ((int) apvts.state.getProperty (ids::etype));
                else if (write.property == ids::polyon)
                    view.setPolyphonic ((int) apvts.state.getProperty (ids::polyon) != 0);
            };
        }

        // The view looks up MPE in the tree when it works out visibility, so the property has to
        // be written before the refresh.
        void setMpeMode (bool on)
        {
            apvts.state.setProperty (ids::mpemode, on ? 1 : 0, nullptr);
            view.showControlsForType();
        }

        // The controls whose visibility depends on the type, in a fixed order.
        std::vector<juce::Component*> typeDependentControls()
        {
            return { &view.sawAttack,     &view.sawDecay,       &view.sawRelease,      &view.sawTone,
                     &view.sawPortamento, &view.polyphonicSwitch, &view.stringSustain, &view.stringTone,
                     &view.stringInharmonic, &view.stringChorus, &view.pluckPosition,  &view.pickupPosition,
                     &view.strikerRandomisation, &view.strikerRate, &view.strikerHostSyncSwitch };
        }

        // Gives one digit per control in the order of typeDependentControls, so reordering that
        // list means reordering the expected strings too. The sawtooth with MPE gives
        // "111000000000000": attack, decay and release remain. isVisible reports a component's own
        // flag, so the view needs no window.
        std::string visibilityPattern()
        {
            std::string pattern;

            for (auto* control : typeDependentControls())
                pattern += control->isVisible() ? '1' : '0';

            return pattern;
        }

        RW4_DriverView view { apvts };
        // Declared after the view so that it is destroyed first, while the sliders it is attached
        // to still exist.
        ViewTest::Attachments attachments;
        GuiTest::TreeWriteSpy spy { apvts.state };
    };
}

TEST_F (DriverViewTest, ShowsTheControlsOfEachTypeWithAndWithoutMpe)
{
    struct Case
    {
        int type;
        bool mpe;
        // saw: attack decay release tone porta poly | string: sustain tone
        // inharm chorus pluck pickup | strikers: randomisation rate hostsync
        const char* visible;
    };

    // Adjacent literals join into one string of fifteen digits. MPE makes a difference to type 1
    // alone, where it hides tone, portamento and the polyphonic switch. Type 3 differs from types
    // 2 and 4 in one digit, the hidden chorus.
    const Case cases[] {
        { 1, false, "111111" "000000" "000" },
        { 1, true,  "111000" "000000" "000" },
        { 2, false, "000000" "111111" "000" },
        { 2, true,  "000000" "111111" "000" },
        { 3, false, "000000" "111011" "000" },
        { 3, true,  "000000" "111011" "000" },
        { 4, false, "000000" "111111" "000" },
        { 4, true,  "000000" "111111" "000" },
        { 5, false, "000000" "000000" "111" },
        { 5, true,  "000000" "000000" "111" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", mpe " << c.mpe);

        // Set in both orders: type then MPE (the editor's MPE toggle) and MPE
        // then type (a preset load).
        setMpeMode (false);
        view.setExcitationType (c.type);
        setMpeMode (c.mpe);
        EXPECT_EQ (visibilityPattern(), c.visible);

        // Goes to another type and back with MPE already set, so the controls really have to be
        // worked out again. Type 5 detours through 1, since 5 would be no change.
        view.setExcitationType (c.type == 5 ? 1 : 5);
        view.setExcitationType (c.type);
        EXPECT_EQ (visibilityPattern(), c.visible);
        EXPECT_EQ (view.getExcitationType(), c.type);

        // The type's button is the only one on.
        const std::array<juce::TextButton*, 5> buttons { &view.sawtoothButton, &view.pluckedStringButton,
                                                         &view.bowedStringButton, &view.pitchedBarButton,
                                                         &view.strikersButton };
        // Types count from 1 and the array from 0, hence the subtraction.
        for (int t = 1; t <= 5; ++t)
            EXPECT_EQ (buttons[t - 1]->getToggleState(), t == c.type) << "button " << t;
    }
}

TEST_F (DriverViewTest, ATypeOutsideOneToFiveKeepsTheShownType)
{
    view.setExcitationType (3);
    const auto shown = visibilityPattern();

    // Starting from type 3 exposes clamping as well: 0 pulled up to 1, or 6 pulled down to 5,
    // would no longer be 3.
    for (int bad : { 0, 6, -1, 1000 })
    {
        view.setExcitationType (bad);
        EXPECT_EQ (view.getExcitationType(), 3);
        EXPECT_EQ (visibilityPattern(), shown);
        EXPECT_TRUE (view.bowedStringButton.getToggleState());
    }
}

TEST_F (DriverViewTest, AMissingMpePropertyShowsEverySawControl)
{
    // A missing property reads as a void var, which converts to 0, so the result must equal the
    // type 1 case with MPE off.
    apvts.state.removeProperty (ids::mpemode, nullptr);
    view.setExcitationType (1);
    EXPECT_EQ (visibilityPattern(), "111111000000000");
}

TEST_F (DriverViewTest, ATypeButtonWritesTheTypeOnceAndTheEditorShowsIt)
{
    followTreeLikeTheEditor();
    // Starts on another type, so the click has a button to turn off as well as one to turn on.
    apvts.state.setProperty (ids::etype, 4, nullptr);
    spy.clear();

    ViewTest::clickRadioButton (view.pluckedStringButton);

    // Only the button turned on writes; the one the group turned off does not.
    ASSERT_EQ (spy.count (ids::etype), 1);
    // The kind of value counts too: the button has to write an int, not text.
    EXPECT_TRUE (spy.writes[0].value.isInt());
    EXPECT_EQ ((int) spy.writes[0].value, 2);
    EXPECT_EQ (view.getExcitationType(), 2);
    EXPECT_TRUE (view.pluckedStringButton.getToggleState());
    EXPECT_FALSE (view.pitchedBarButton.getToggleState());
}

TEST_F (DriverViewTest, ClickingTheButtonAlreadyOnWritesNothingAlsoAfterAPresetLoad)
{
    followTreeLikeTheEditor();

    // A preset load leaves every property as text.
    for (const juce::var loaded : { juce::var (2), juce::var ("2") })
    {
        SCOPED_TRACE (loaded.toString() + (loaded.isString() ? " as text" : " as int"));
        // Passing through 5 first turns the string button off, so the assertion below proves that
        // the view followed the loaded value.
        apvts.state.setProperty (ids::etype, 5, nullptr);
        apvts.state.setProperty (ids::etype, loaded, nullptr);
        ASSERT_TRUE (view.pluckedStringButton.getToggleState());
        spy.clear();

        ViewTest::clickRadioButton (view.pluckedStringButton);

        EXPECT_EQ (spy.count (ids::etype), 0);
        // Writing int 2 over the text "2" would alter the tree although the type is the same, so
        // the stored kind must survive the click.
        EXPECT_TRUE (apvts.state.getProperty (ids::etype).isString() == loaded.isString());
    }
}

TEST_F (DriverViewTest, AnUnknownOrOffButtonWritesNothing)
{
    // With 4 in the tree, a stray write of the sawtooth's type would be a real change that the spy
    // could see.
    apvts.state.setProperty (ids::etype, 4, nullptr);
    spy.clear();

    // Switched on, so that being unknown is the one thing that can rule it out. The sawtooth
    // button below is the reverse: known, but off.
    juce::TextButton stranger;
    stranger.setToggleState (true, juce::dontSendNotification);
    view.onExcitationButton (&stranger);
    view.onExcitationButton (nullptr);
    view.onExcitationButton (&view.sawtoothButton);  // off

    EXPECT_EQ (spy.count (ids::etype), 0);
}

TEST_F (DriverViewTest, PolyphonyDisablesPortamentoAndHostSyncDisablesTheStrikeRate)
{
    const auto dimmed = PaletteColours::dimmed (paletteText);

    struct Case
    {
        RW4_SliderAndLabel& control;
        RW4_SlideOnOff& theSwitch;
        std::function<void (bool)> set;
    };

    const Case cases[] {
        { view.sawPortamento, view.polyphonicSwitch, [this] (bool on) { view.setPolyphonic (on); } },
        { view.strikerRate, view.strikerHostSyncSwitch, [this] (bool on) { view.setStrikerHostSync (on); } },
    };

    // On comes first, then off, so the second half proves that the slider is enabled again and the
    // caption returns from the dimmed 0xff888888 to paletteText's 0xffbfbfbf.
    for (const auto& c : cases)
    {
        c.set (true);
        EXPECT_TRUE (c.theSwitch.isOn());
        EXPECT_FALSE (c.control.slider.isEnabled());
        EXPECT_EQ (c.control.caption.findColour (juce::Label::textColourId), dimmed);

        c.set (false);
        EXPECT_FALSE (c.theSwitch.isOn());
        EXPECT_TRUE (c.control.slider.isEnabled());
        EXPECT_EQ (c.control.caption.findColour (juce::Label::textColourId), paletteText);
    }
}

TEST_F (DriverViewTest, GetSliderGivesTheControlOfEachParameter)
{
    // Must stay in the order of driverSliderIds, as one index walks both lists. The pluck and
    // pickup positions are sliders themselves, so they have no slider member to name.
    juce::Slider* const expected[] {
        &view.sawAttack.slider,     &view.sawDecay.slider,     &view.sawRelease.slider,
        &view.sawTone.slider,       &view.sawPortamento.slider, &view.stringSustain.slider,
        &view.stringTone.slider,    &view.stringInharmonic.slider, &view.stringChorus.slider,
        &view.pluckPosition,        &view.pickupPosition,      &view.strikerRandomisation.slider,
        &view.strikerRate.slider,
    };

    std::set<juce::Slider*> distinct;
    int index = 0;

    for (auto* id : driverSliderIds)
    {
        SCOPED_TRACE (id);
        auto& slider = view.getSlider (index);
        EXPECT_EQ (&slider, expected[index]);
        distinct.insert (&slider);

        // The attachment made through the index drives that slider.
        auto* parameter = apvts.getParameter (id);
        const auto& range = apvts.getParameterRange (id);
        parameter->setValueNotifyingHost (0.25f);
        // The parameter takes a normalised 0.25 while the slider holds real units, so the range
        // converts. The tolerance is a thousandth of the span plus a small constant: a span of 10
        // allows about 0.01.
        EXPECT_NEAR (slider.getValue(), range.convertFrom0to1 (0.25f), 1e-3 * (range.end - range.start) + 1e-6);
        ++index;
    }

    // Shows that no two indices share a slider and that the id list covers as many sliders as the
    // view declares.
    EXPECT_EQ (distinct.size(), (size_t) RW4_DriverView::numSliders);
}

TEST_F (DriverViewTest, KnobsShowTheirCaptionsAndValueText)
{
    // getParameterAsValue works in the parameter's own units, so 0.5 here means the half second
    // shown as "0.50sec", not the middle of the range.
    apvts.getParameterAsValue ("sawattack").setValue (0.5);
    EXPECT_EQ (view.sawAttack.slider.getTextFromValue (view.sawAttack.slider.getValue()), "0.50sec");
    EXPECT_EQ (view.sawAttack.caption.getText(), "Attack");
    EXPECT_EQ (view.strikerRandomisation.caption.getText(), "Randomisation");
    EXPECT_EQ (view.stringSustain.caption.getText(), "Sustain");
    EXPECT_EQ (view.sawPortamento.getBounds(), juce::Rectangle<int> (145, 240, 150, 50));
    EXPECT_EQ (view.pickupPosition.getBounds(), juce::Rectangle<int> (285, 268, 125, 20));
}

TEST_F (DriverViewTest, ThePitchedBarIsDrawnThickerThanTheString)
{
    const auto barDark = PaletteColours::grey (0.2f);

    // The sampled point lies beside the thin string but inside the thicker bar, so the bar's dark
    // grey may appear there for type 4 and not for type 2.
    view.setExcitationType (2);
    EXPECT_FALSE (GuiTest::pixelIs (GuiTest::snapshot (view), 250, 266, barDark, 2));

    view.setExcitationType (4);
    EXPECT_TRUE (GuiTest::pixelIs (GuiTest::snapshot (view), 250, 266, barDark, 2));
}

TEST_F (DriverViewTest, PolyphonicCaptionIsPaintedOnlyForTheSawtoothWithoutMpe)
{
    const juce::Rectangle<int> captionBox (360, 255, 88, 20);
    // Takes a fresh snapshot on each call, so the count reflects the type and MPE setting at that
    // moment. The box ends at x = 360 + 88 = 448, the view's right edge.
    auto captionPixels = [&] { return GuiTest::countPixels (GuiTest::snapshot (view), captionBox, paletteText, 12); };

    view.setExcitationType (1);
    setMpeMode (false);
    EXPECT_GT (captionPixels(), 0);

    setMpeMode (true);
    EXPECT_EQ (captionPixels(), 0);

    // MPE goes off again before the type changes, so the missing caption can be put down to the
    // type alone.
    setMpeMode (false);
    view.setExcitationType (2);
    EXPECT_EQ (captionPixels(), 0);
}
