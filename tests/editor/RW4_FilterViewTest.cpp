/*
 * Opens a filter view on the fixture's parameters and checks that its envelope picture, its two
 * pages and its switches agree with the parameters and with each other. The view is constructed,
 * gets its sliders attached and only then runs setUpControls(), so that the sliders already hold
 * their parameters' values. From there the tests drive it through parameters, through the setters
 * for VCF, EQ and cutoff envelope, or through the page buttons. The position of an id in
 * filterSliderIds is also the index that getSlider() takes.
 */
#include <gtest/gtest.h>

#include <set>

#include "editor/Palette.h"
#include "editor/RW4_FilterView.h"
#include "support/GuiFixture.h"
#include "support/ViewTestHelpers.h"

namespace
{
    namespace ids = ParameterIDs;

    // The order matters: the test of getSlider() walks this list and expects the slider at the
    // same index to belong to the parameter.
    const std::initializer_list<const char*> filterSliderIds {
        "filterattack", "filterdecay", "filtersustain", "filterrelease", "cutoff", "resonance",
    };

    // Takes the value in the parameter's own units and normalises it, since
    // setValueNotifyingHost() expects 0 to 1. The id must name a parameter that apvts holds.
    void setParameter (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    class FilterViewTest : public GuiTest::GuiFixture
    {
    protected:
        // Builds the view as the editor does: construct, attach, set up.
        RW4_FilterView& openView()
        {
            // A test may open the view several times. The old attachments refer to the old view's
            // sliders, so they have to go before the next line destroys that view.
            attachments.clear();
            view = std::make_unique<RW4_FilterView> (apvts);
            view->setBounds (0, 0, 488, 331);
            attachments = ViewTest::attachSliders (apvts, *view, filterSliderIds);
            view->setUpControls();
            return *view;
        }

        // Declared before the attachments, which must go first.
        std::unique_ptr<RW4_FilterView> view;
        ViewTest::Attachments attachments;
    };

    // The controls that show and hide together with the VCF page. The page buttons are left out
    // because they stay visible on both pages.
    std::vector<juce::Component*> vcfPageChildren (RW4_FilterView& view)
    {
        return { &view.cutoffControl,    &view.resonanceControl, &view.filterAttack,  &view.filterDecay,
                 &view.filterSustain,    &view.filterRelease,    &view.cutoffEnvelopeSwitch,
                 &view.modWheelSwitch,   &view.envelopeView,     &view.vcfSwitch,     &view.wahSwitch };
    }

    // Checks both pages at once: the controls of the given page are visible, those of the other
    // are hidden, and exactly the matching button is on. isVisible() reads a component's own flag,
    // so the view needs no window.
    void expectPage (RW4_FilterView& view, int page)
    {
        EXPECT_EQ (view.getPage(), page);

        for (auto* child : vcfPageChildren (view))
            EXPECT_EQ (child->isVisible(), page == RW4_FilterView::vcfPage);

        EXPECT_EQ (view.eqSwitch.isVisible(), page == RW4_FilterView::eqPage);
        EXPECT_EQ (view.eqView.isVisible(), page == RW4_FilterView::eqPage);
        EXPECT_TRUE (view.eqPageButton.isVisible());
        EXPECT_TRUE (view.vcfPageButton.isVisible());
        EXPECT_EQ (view.eqPageButton.getToggleState(), page == RW4_FilterView::eqPage);
        EXPECT_EQ (view.vcfPageButton.getToggleState(), page == RW4_FilterView::vcfPage);
    }
}

TEST_F (FilterViewTest, TheEnvelopePictureShowsParametersSetBeforeTheViewOpened)
{
    // Values a fresh slider already holds (0) send no change when attached.
    struct Case
    {
        float attack, decay, sustain, release;
    };

    // The zeros matter: the picture starts with an attack and release of 1, which would remain if
    // the view relied on change messages alone.
    const Case cases[] {
        { 0.0f, 0.3f, 0.0f, 0.0f },
        { 1.0f, 6.0f, 1.0f, 2.0f },
        { 0.25f, 2.5f, 0.5f, 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.attack << " " << c.decay << " " << c.sustain << " " << c.release);
        setParameter (apvts, "filterattack", c.attack);
        setParameter (apvts, "filterdecay", c.decay);
        setParameter (apvts, "filtersustain", c.sustain);
        setParameter (apvts, "filterrelease", c.release);

        // Reopened for each case, so the sliders are new and the parameters are already set when
        // they get attached.
        openView();
        EXPECT_FLOAT_EQ (view->envelopeView.attack, c.attack);
        EXPECT_FLOAT_EQ (view->envelopeView.decay, c.decay);
        EXPECT_FLOAT_EQ (view->envelopeView.sustain, c.sustain);
        EXPECT_FLOAT_EQ (view->envelopeView.release, c.release);
    }
}

TEST_F (FilterViewTest, TheEnvelopePictureFollowsItsSlidersAfterwards)
{
    openView();

    // Changed after opening, so these values can reach the picture only through the sliders'
    // change handling.
    setParameter (apvts, "filterdecay", 4.0f);
    setParameter (apvts, "filtersustain", 0.3f);
    EXPECT_FLOAT_EQ (view->envelopeView.decay, 4.0f);
    EXPECT_FLOAT_EQ (view->envelopeView.sustain, 0.3f);

    // Cutoff is not part of the picture.
    const auto attack = view->envelopeView.attack;
    setParameter (apvts, "cutoff", 1000.0f);
    EXPECT_FLOAT_EQ (view->envelopeView.attack, attack);
}

TEST_F (FilterViewTest, PageButtonsSwitchBetweenTheEqAndTheVcfControls)
{
    openView();
    expectPage (*view, RW4_FilterView::eqPage);

    ViewTest::clickRadioButton (view->vcfPageButton);
    expectPage (*view, RW4_FilterView::vcfPage);

    // Clicking the button of the page already shown must leave that page open.
    ViewTest::clickRadioButton (view->vcfPageButton);
    expectPage (*view, RW4_FilterView::vcfPage);

    ViewTest::clickRadioButton (view->eqPageButton);
    expectPage (*view, RW4_FilterView::eqPage);

    // A button that is off, or none of the two, only re-applies the page.
    view->onPageButton (&view->vcfPageButton);
    view->onPageButton (nullptr);
    expectPage (*view, RW4_FilterView::eqPage);
}

TEST_F (FilterViewTest, TheVcfAndCutoffEnvelopeSwitchesEnableTheirControls)
{
    openView();
    const auto dimmed = PaletteColours::dimmed (paletteText);

    struct Case
    {
        bool vcf, envelope;
    };

    // The envelope controls need both switches on. With VCF off and envelope on, the envelope
    // switch keeps its on position but is disabled, and the picture and its four sliders are
    // inactive.
    for (const auto c : { Case { false, false }, Case { false, true }, Case { true, false }, Case { true, true } })
    {
        // Either order of the two setters ends in the same state.
        for (bool vcfFirst : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "vcf " << c.vcf << ", envelope " << c.envelope << ", vcf first " << vcfFirst);

            // Start from the opposite state.
            view->setVcfOn (! c.vcf);
            // For { true, true } both start off, so each setter has a real change to make and
            // cannot pass by leaving things as they were.
            view->setCutoffEnvelopeOn (! c.envelope);

            if (vcfFirst)
            {
                view->setVcfOn (c.vcf);
                view->setCutoffEnvelopeOn (c.envelope);
            }
            else
            {
                view->setCutoffEnvelopeOn (c.envelope);
                view->setVcfOn (c.vcf);
            }

            EXPECT_EQ (view->vcfSwitch.isOn(), c.vcf);
            // The position follows the envelope setting alone; turning the VCF off disables the
            // switch without moving it.
            EXPECT_EQ (view->cutoffEnvelopeSwitch.isOn(), c.envelope);
            EXPECT_EQ (view->cutoffControl.slider.isEnabled(), c.vcf);
            EXPECT_EQ (view->resonanceControl.slider.isEnabled(), c.vcf);
            EXPECT_EQ (view->cutoffControl.caption.findColour (juce::Label::textColourId), c.vcf ? paletteText : dimmed);

            for (auto* theSwitch : { &view->wahSwitch, &view->modWheelSwitch, &view->cutoffEnvelopeSwitch })
                EXPECT_EQ (theSwitch->isSwitchEnabled(), c.vcf);

            // Holds whichever setter ran last, so each of them has to take the other's state into
            // account.
            const auto active = c.vcf && c.envelope;
            EXPECT_EQ (view->envelopeView.active, active);

            for (auto* slider : { &view->filterAttack, &view->filterDecay, &view->filterSustain, &view->filterRelease })
                EXPECT_EQ (slider->isEnabled(), active);

            // The EQ switch is not touched by the VCF.
            EXPECT_TRUE (view->eqSwitch.isSwitchEnabled());
        }
    }
}

TEST_F (FilterViewTest, TheEqSwitchTurnsTheCurveViewOnAndOff)
{
    openView();

    // Off comes first, so the later step to on is a real change whatever state the view opened in.
    view->setEqOn (false);
    EXPECT_FALSE (view->eqView.isEqOn());
    EXPECT_FALSE (view->eqSwitch.isOn());

    view->setEqOn (true);
    EXPECT_TRUE (view->eqView.isEqOn());
    EXPECT_TRUE (view->eqSwitch.isOn());
}

TEST_F (FilterViewTest, SwitchesWriteTheirOwnProperties)
{
    openView();
    view->setVcfOn (true);
    ViewTest::clickRadioButton (view->vcfPageButton);

    // Holds references into the open view, so the view must not be reopened while the cases are in
    // use.
    struct Case
    {
        RW4_SlideOnOff& theSwitch;
        const juce::Identifier& property;
    };

    const Case cases[] {
        { view->cutoffEnvelopeSwitch, ids::cutoffenvon }, { view->modWheelSwitch, ids::filtmodwheelon },
        { view->eqSwitch, ids::eqon },                    { view->vcfSwitch, ids::vcfon },
        { view->wahSwitch, ids::wahon },
    };

    // Compares the property ids only; no switch is clicked and no property is written.
    for (const auto& c : cases)
        EXPECT_EQ (c.theSwitch.getPropertyId(), c.property);
}

TEST_F (FilterViewTest, GetSliderGivesTheControlOfEachParameter)
{
    openView();

    // Listed in the order of filterSliderIds, since one index runs through both.
    juce::Slider* const expected[] { &view->filterAttack, &view->filterDecay, &view->filterSustain,
                                     &view->filterRelease, &view->cutoffControl.slider, &view->resonanceControl.slider };
    // Its size is compared with numSliders at the end, which shows that the ids cover every index
    // and that no slider serves two parameters.
    std::set<juce::Slider*> distinct;
    int index = 0;

    for (auto* id : filterSliderIds)
    {
        SCOPED_TRACE (id);
        auto& slider = view->getSlider (index);
        EXPECT_EQ (&slider, expected[index]);
        distinct.insert (&slider);

        // Turns the normalised 0.75 into the slider's units. The tolerance is a thousandth of the
        // range, so a range 10 wide allows 0.01 and wide ranges get proportionally more.
        const auto& range = apvts.getParameterRange (id);
        apvts.getParameter (id)->setValueNotifyingHost (0.75f);
        EXPECT_NEAR (slider.getValue(), range.convertFrom0to1 (0.75f), 1e-3 * (range.end - range.start));
        ++index;
    }

    EXPECT_EQ (distinct.size(), (size_t) RW4_FilterView::numSliders);
    EXPECT_EQ (view->cutoffControl.caption.getText(), "Cutoff");
    EXPECT_EQ (view->resonanceControl.caption.getText(), "Resonance");
}

TEST_F (FilterViewTest, EnvelopeCaptionsAreDimmedWhileTheEnvelopeIsOff)
{
    openView();
    // The captions belong to the VCF page, and the view opens on the EQ page.
    ViewTest::clickRadioButton (view->vcfPageButton);
    // In the view's own coordinates, so it has to move along if the layout of the attack slider
    // changes.
    const juce::Rectangle<int> attackCaption (175, 220, 60, 18);
    // Takes a new snapshot at each call and counts the pixels in the caption area that match the
    // undimmed text colour.
    auto brightPixels = [&] { return GuiTest::countPixels (GuiTest::snapshot (*view), attackCaption, paletteText, 12); };

    view->setVcfOn (true);
    view->setCutoffEnvelopeOn (true);
    EXPECT_GT (brightPixels(), 0);

    // The VCF stays on, so the dimming can come only from the envelope switch.
    view->setCutoffEnvelopeOn (false);
    EXPECT_EQ (brightPixels(), 0);
}
