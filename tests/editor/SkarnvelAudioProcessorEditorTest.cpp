/*
 * Opens the whole plugin editor on a processor and checks how its parts fit together: the header's
 * clicks, the two pages, the overlays, the activity lights, the layout and the link between
 * parameters and sliders. Clicks go to the editor in window coordinates and their effect is read
 * from child components, the parameter tree or snapshots. The shown page belongs to the processor
 * and outlives an editor, so tests can set it before opening one. Timer work is triggered by hand,
 * and pending rebuild requests are served before a click so that a new one can be recognised.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "support/EditorFixture.h"
#include "support/RepaintSpy.h"

namespace
{
    class EditorWindow : public EditorFixture
    {
    protected:
        // The mode is stored as 0 or 1 in the tree. A property that is missing converts to 0 and
        // so reads as off.
        int mpeProperty() const { return (int) property (ParameterIDs::mpemode); }
    };
}

TEST_F (EditorWindow, IsAFixedSizeWindowWithItsTimerRunning)
{
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 950);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_TRUE (GuiTest::isTimerRunning (*editor));
    // The interval is in milliseconds, so the timer fires about 23 times a second.
    EXPECT_EQ (GuiTest::timerInterval (*editor), 43);
}

TEST_F (EditorWindow, AFreshInstanceOpensOnTheResonatorPageAndTheLastPageSurvivesReopening)
{
    {
        // The inner blocks destroy each editor before the next one is opened. What carries over
        // can then only have been kept by the processor.
        auto editor = open();
        EXPECT_FALSE (editor->isDriverPageShown());
        for (auto& light : editor->intensityLights)
            EXPECT_TRUE (light.isVisible());

        GuiTest::Mouse (*editor).click ({ 50.0f, 20.0f });
        EXPECT_TRUE (editor->isDriverPageShown());
    }

    // Asked with no editor open, which shows that the click reached the processor and not just the
    // window.
    EXPECT_TRUE (processor.isDriverPageShown());

    {
        auto editor = open();
        EXPECT_TRUE (editor->isDriverPageShown());
        for (auto& light : editor->intensityLights)
            EXPECT_FALSE (light.isVisible());

        GuiTest::Mouse (*editor).click ({ 150.0f, 20.0f });
    }

    // The click on the other tab, made just before the second editor closed, is remembered in the
    // same way.
    EXPECT_FALSE (open()->isDriverPageShown());
}

TEST_F (EditorWindow, HeaderClicksActOnlyInsideTheirStrictBounds)
{
    enum class Effect { none, driverPage, resonatorPage, mpe };

    struct Case
    {
        float x, y;
        // The page is part of each case because a click on a tab has an effect only when the other
        // page is open.
        bool startOnDriverPage;
        Effect effect;
    };

    // The cases come in pairs around the edges. The tabs meet at x 110, which belongs to the right
    // one, and the right one ends before 200. The MPE button takes 851 to 905 but not 850 or 906,
    // and y 39 is the last row tested that reacts.
    const Case cases[] = {
        { 50.0f, 20.0f, false, Effect::driverPage },
        { 109.0f, 39.0f, false, Effect::driverPage },
        { 50.0f, 40.0f, false, Effect::none },        // y of 40 or more: nothing
        { 50.0f, 41.0f, false, Effect::none },
        { 110.0f, 20.0f, true, Effect::resonatorPage }, // x = 110 is the "Resonator" tab
        { 199.0f, 5.0f, true, Effect::resonatorPage },
        { 200.0f, 20.0f, true, Effect::none },
        { 50.0f, 20.0f, true, Effect::none },          // the tab already shown
        { 150.0f, 20.0f, false, Effect::none },
        { 850.0f, 20.0f, false, Effect::none },
        { 851.0f, 20.0f, false, Effect::mpe },
        { 905.0f, 39.0f, false, Effect::mpe },
        { 906.0f, 20.0f, false, Effect::none },
        { 880.0f, 40.0f, false, Effect::none },
        { 600.0f, 40.0f, false, Effect::none },
    };

    for (const auto& c : cases)
    {
        // Must be set before the editor is opened, since the editor takes its first page from the
        // processor.
        processor.showDriverPage = c.startOnDriverPage;
        auto editor = open();
        // The tree lives on from case to case and a hit on the button flips the mode, so the test
        // looks for a change and not for a fixed value.
        const int mpeBefore = mpeProperty();
        // Clears requests left by the previous case, so that one found after the click was made by
        // it.
        serveRebuilds();

        GuiTest::Mouse (*editor).click ({ c.x, c.y });

        // The driver page is expected if the click opens it, or if it was open and the click did
        // not leave it. For x 110 starting on the driver page this gives false or (true and
        // false), so the resonator page; for x 200 it stays true.
        const bool expectDriverPage = c.effect == Effect::driverPage || (c.startOnDriverPage && c.effect != Effect::resonatorPage);
        EXPECT_EQ (editor->isDriverPageShown(), expectDriverPage) << c.x << ", " << c.y;
        EXPECT_EQ (mpeProperty() != mpeBefore, c.effect == Effect::mpe) << c.x << ", " << c.y;
        EXPECT_EQ (rebuildRequested(), c.effect == Effect::mpe) << c.x << ", " << c.y;
    }
}

TEST_F (EditorWindow, TheMpeButtonTogglesTheModeAndRequestsARebuildUnlessAStateChangeHoldsIt)
{
    auto editor = open();
    GuiTest::TreeWriteSpy spy (apvts.state);
    GuiTest::Mouse mouse (*editor);

    serveRebuilds();
    mouse.click ({ 870.0f, 20.0f });
    EXPECT_TRUE (editor->isMpeModeShown());
    // Counting by property matters because the spy watches the whole tree, where a click might
    // cause other writes too.
    ASSERT_EQ (spy.count (ParameterIDs::mpemode), 1);
    // The mode goes into the tree as an integer, not as a boolean, and code reading it may depend
    // on that type.
    EXPECT_TRUE (spy.writes.back().value.isInt());
    EXPECT_EQ ((int) spy.writes.back().value, 1);
    EXPECT_TRUE (rebuildRequested());

    // Without serving the first request, the second click would seem to have made one even if it
    // had not.
    serveRebuilds();
    mouse.click ({ 870.0f, 20.0f });
    EXPECT_FALSE (editor->isMpeModeShown());
    EXPECT_EQ (mpeProperty(), 0);
    EXPECT_TRUE (rebuildRequested());

    // While a preset load holds the rebuild, the mode changes but nothing more
    // is requested: the load brings its own rebuild.
    processor.setStateChangeInProgress (true);
    // Served after the hold is in place, so that no earlier request is mistaken for one made by
    // the click.
    serveRebuilds();
    mouse.click ({ 870.0f, 20.0f });
    EXPECT_EQ (mpeProperty(), 1);
    EXPECT_FALSE (rebuildRequested());
    // The hold is released again so that the processor is not torn down in the middle of a state
    // change.
    processor.setStateChangeInProgress (false);
}

TEST_F (EditorWindow, TheMpeButtonShowsTheMode)
{
    auto editor = open();
    const auto off = GuiTest::snapshot (*editor);
    // The point (855, 30) is on the button but to the left of the area counted for its text, so it
    // shows the plain background.
    EXPECT_TRUE (GuiTest::pixelIs (off, 855, 30, paletteDark));

    GuiTest::Mouse (*editor).click ({ 870.0f, 20.0f });
    const auto on = GuiTest::snapshot (*editor);
    EXPECT_TRUE (GuiTest::pixelIs (on, 855, 30, juce::Colour (0xff525252)));
    // White pixels appear in the text area only while the mode is on. More than 10 are asked for,
    // so a stray pixel does not pass as text.
    EXPECT_GT (GuiTest::countPixels (on, { 863, 5, 45, 30 }, juce::Colours::white, 10), 10);
    EXPECT_EQ (GuiTest::countPixels (off, { 863, 5, 45, 30 }, juce::Colours::white, 10), 0);
}

TEST_F (EditorWindow, TheHeaderShowsWhichPageIsOpen)
{
    auto editor = open();
    const auto bright = PaletteColours::grey (0.9f);
    const auto dim = PaletteColours::grey (0.4f);

    const auto resonator = GuiTest::snapshot (*editor);
    EXPECT_TRUE (GuiTest::pixelIs (resonator, 2, 2, palettePanel));
    EXPECT_TRUE (GuiTest::pixelIs (resonator, 106, 20, paletteText));
    EXPECT_GT (GuiTest::countPixels (resonator, { 120, 6, 80, 30 }, bright, 8), 10);
    EXPECT_GT (GuiTest::countPixels (resonator, { 18, 6, 88, 30 }, dim, 8), 10);
    // The closed page's tab is checked for the absence of the bright grey. The reverse check would
    // not work, because the soft edges of bright text can pass through the dim grey.
    EXPECT_EQ (GuiTest::countPixels (resonator, { 18, 6, 88, 30 }, bright, 8), 0);

    GuiTest::Mouse (*editor).click ({ 50.0f, 20.0f });
    const auto driver = GuiTest::snapshot (*editor);
    // After the switch the two tabs must have swapped roles, so both are looked at again.
    EXPECT_GT (GuiTest::countPixels (driver, { 18, 6, 88, 30 }, bright, 8), 10);
    EXPECT_EQ (GuiTest::countPixels (driver, { 120, 6, 80, 30 }, bright, 8), 0);
}

TEST_F (EditorWindow, SwitchingPagesRepaintsTheHeaderEitherWayAndTheShownTabNothing)
{
    auto editor = open();
    auto& spy = RepaintSpy::installOn (*editor);
    // Covers both tabs, from x 5 to 200, so that a repaint of only the newly chosen one is noticed
    // too.
    const juce::Rectangle<int> tabs { 5, 5, 195, 32 };
    GuiTest::Mouse mouse (*editor);
    // Repaints caused by opening the window must not be counted for the first click.
    spy.clear();

    mouse.click ({ 150.0f, 20.0f });  // already shown
    EXPECT_FALSE (spy.repainted (tabs));

    mouse.click ({ 50.0f, 20.0f });
    EXPECT_TRUE (spy.repainted (tabs));

    // Cleared between the two switches; otherwise the repaint from the first one would satisfy the
    // check for the second.
    spy.clear();
    mouse.click ({ 150.0f, 20.0f });
    EXPECT_TRUE (spy.repainted (tabs));
}

TEST_F (EditorWindow, TheInformationButtonOpensTheOverlayAboveEverything)
{
    auto editor = open();
    // JUCE draws children in index order, so the last index is the topmost one.
    EXPECT_EQ (editor->getIndexOfChildComponent (&editor->infoWindow), editor->getNumChildComponents() - 1);
    EXPECT_FALSE (editor->infoWindow.isVisible());
    EXPECT_EQ (editor->infoWindow.getBounds(), editor->getLocalBounds());
    // The folder the preset bar lists, which exists.
    EXPECT_EQ (editor->infoWindow.getPresetsFolderText(), processor.getDataFolder() + "/Presets");
    EXPECT_TRUE (juce::File (editor->infoWindow.getPresetsFolderText()).isDirectory());
    EXPECT_EQ (editor->infoWindow.getPresetsFolderText(), editor->presetBar.getPresetsFolder());
    EXPECT_FALSE (editor->presetsDialog.isVisible());

    GuiTest::Mouse mouse (*editor);
    // The point lies within the information button, which covers x 915 to 945 and y 6 to 36.
    mouse.click ({ 930.0f, 20.0f });
    EXPECT_TRUE (editor->infoWindow.isVisible());
    // The same point opens the driver page when the overlay is closed. While it is open, the
    // overlay catches the click and closes itself, and the page stays as it was.
    mouse.click ({ 50.0f, 20.0f });  // on the overlay, not the tab
    EXPECT_FALSE (editor->infoWindow.isVisible());
    EXPECT_FALSE (editor->isDriverPageShown());

    // An open presets dialog veils the header, the button included; the
    // overlay, once open, lies above the dialog.
    editor->presetsDialog.show (true, "Save Preset As");
    // The click goes to the button itself, in the button's own coordinates, because through the
    // window the dialog would catch it first.
    GuiTest::Mouse (editor->infoButton).click ({ 15.0f, 15.0f });
    EXPECT_TRUE (editor->infoWindow.isVisible());
    // A click in the middle of the window meets the overlay before the dialog, so only the overlay
    // closes.
    mouse.click ({ 475.0f, 350.0f });
    EXPECT_FALSE (editor->infoWindow.isVisible());
    EXPECT_TRUE (editor->presetsDialog.isVisible());
}

TEST_F (EditorWindow, LightsShowActivityOnlyOnTheResonatorPageAndDropStaleActivity)
{
    auto editor = open();
    auto& lights = editor->intensityLights;

    // Bit k of the mask stands for bar k, so 0b00100 marks bar 2.
    processor.handover.markBarsActive (0b00100);
    // One tick carries the flag over to the light and lowers it, so activity is shown once for
    // each time it is marked.
    GuiTest::fireTimer (*editor);
    EXPECT_GE (lights[2].intensity, 0.9985f);
    EXPECT_FALSE (processor.handover.isBarActive (2));
    // A light whose bar was not marked has to stay dark, which rules out that the tick lights them
    // all.
    EXPECT_LT (lights[1].intensity, 0.5f);

    // On the "Driver view" page nothing happens to the lights and the flags
    // stay raised...
    GuiTest::Mouse mouse (*editor);
    mouse.click ({ 50.0f, 20.0f });
    lights[3].intensity = -5.0f;  // below the floor, to see it raised later
    processor.handover.markBarsActive (0b01000);
    GuiTest::fireTimer (*editor, 3);
    // The ticks leave the flag alone while the lights are hidden. Without the clean-up on return
    // it would flash the light for activity long past.
    EXPECT_TRUE (processor.handover.isBarActive (3));
    EXPECT_EQ (lights[3].intensity, -5.0f);

    // ...and returning to the "Resonator" page drops them unseen.
    mouse.click ({ 150.0f, 20.0f });
    EXPECT_FALSE (processor.handover.isBarActive (3));
    // Returning to the page lifts the light from -5 to the floor, a tiny negative number, and not
    // to full brightness.
    EXPECT_NEAR (lights[3].intensity, SkarnvelAudioProcessorEditor::lightFloor(), 1e-9);
    EXPECT_NEAR (SkarnvelAudioProcessorEditor::lightFloor(), -1.9e-6f, 1e-7);
    // Another tick must not light it either, which confirms that the flag was really dropped and
    // not just delayed.
    GuiTest::fireTimer (*editor);
    EXPECT_LT (lights[3].intensity, 0.5f);
}

TEST_F (EditorWindow, LightsSitOverTheResonatorDrawing)
{
    auto editor = open();
    // These are window coordinates, while the view's own start at (5, 42). Light 0 is centred on
    // (228, 658), which is (223, 616) in the view, just past the outer end of bar 0 at y 600. The
    // other lights follow their bars in the same index order.
    const juce::Rectangle<int> expected[] = { { 220, 650, 16, 16 }, { 432, 372, 16, 16 }, { 371, 99, 16, 16 },
                                              { 72, 99, 16, 16 }, { 10, 372, 16, 16 } };
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ (editor->intensityLights[k].getBounds(), expected[k]);
        EXPECT_TRUE (editor->intensityLights[k].isOpaque());
    }
    EXPECT_EQ (editor->infoButton.getBounds(), juce::Rectangle<int> (915, 6, 30, 30));
}

TEST_F (EditorWindow, PanelsTileTheWindowBelowTheHeaderFourPixelsApart)
{
    auto editor = open();

    struct Expected
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };

    // The columns show the spacing: 5 + 448 + 4 = 457 across and 42 + 331 + 4 = 377 down, with 5
    // pixels left at the right and bottom. The resonator view takes the full height of its column,
    // 331 + 4 + 318 = 653. Panels of different pages share the same places, as only one page is
    // visible at a time.
    const Expected layout[] = {
        { &editor->driverView, { 5, 42, 448, 331 } },
        { &editor->filterView, { 457, 42, 488, 331 } },
        { &editor->odgView, { 5, 377, 448, 318 } },
        { &editor->resControlView, { 457, 377, 488, 318 } },
        { &editor->resonatorView, { 5, 42, 448, 653 } },
        { &editor->resSetupView, { 457, 42, 488, 331 } },
        { &editor->infoWindow, { 0, 0, 950, 700 } },
        { &editor->infoButton, { 915, 6, 30, 30 } },
        { &editor->presetBar, { 210, 5, 315, 32 } },
        { &editor->presetsDialog, { 0, 0, 950, 700 } },
        { &editor->presetNotes, { 535, 5, 305, 32 } },
    };

    for (const auto& entry : layout)
    {
        EXPECT_EQ (entry.child->getBounds(), entry.bounds) << entry.child->getName();
        // JUCE need not paint what lies behind an opaque component, so the panels have to fill
        // their bounds. The two full-window overlays are exempt because the window shows through
        // them.
        EXPECT_TRUE (entry.child->isOpaque() || entry.child == &editor->infoWindow || entry.child == &editor->presetsDialog);
    }
}

TEST_F (EditorWindow, ChildrenLieInTheirZOrder)
{
    auto editor = open();
    // Listed from back to front. The lights must come after the resonator view, or it would cover
    // them.
    std::vector<juce::Component*> expected { &editor->driverView, &editor->filterView, &editor->odgView,
                                             &editor->resControlView, &editor->resonatorView, &editor->resSetupView };
    for (auto& light : editor->intensityLights)
        expected.push_back (&light);
    // The element type is spelled out because the children are of different classes and no common
    // pointer type could be deduced.
    for (juce::Component* child : std::initializer_list<juce::Component*> { &editor->infoButton, &editor->presetBar,
                                                                          &editor->presetNotes, &editor->presetsDialog,
                                                                          &editor->infoWindow })
        expected.push_back (child);

    std::vector<juce::Component*> actual;
    for (auto* child : editor->getChildren())
        actual.push_back (child);

    // Comparing the whole vectors also catches a child that is missing or added, not just one out
    // of order.
    EXPECT_EQ (actual, expected);
}

TEST_F (EditorWindow, EachPageShowsItsOwnPanels)
{
    auto editor = open();
    GuiTest::Mouse mouse (*editor);

    // The first click hits the tab that is already open, which must change nothing. The other two
    // cover the switch in both directions.
    for (bool driver : { false, true, false })
    {
        mouse.click ({ driver ? 50.0f : 150.0f, 20.0f });
        EXPECT_EQ (editor->driverView.isVisible(), driver);
        EXPECT_EQ (editor->filterView.isVisible(), driver);
        EXPECT_EQ (editor->odgView.isVisible(), driver);
        // This panel belongs to both pages and must not disappear with either of them.
        EXPECT_TRUE (editor->resControlView.isVisible());
        EXPECT_EQ (editor->resonatorView.isVisible(), ! driver);
        EXPECT_EQ (editor->resSetupView.isVisible(), ! driver);
        for (auto& light : editor->intensityLights)
            EXPECT_EQ (light.isVisible(), ! driver);
    }
}

namespace
{
    // Tells the groups of sliders apart. The setup view has four groups, each with an index range
    // of its own, so the view alone would not identify a slider.
    enum class View { driver, filter, odg, resControl, bar, springFreq, springNonlin, springDecay };

    // Which slider each parameter belongs to, written out here from the
    // views' slider numbering rather than taken from the editor's own table:
    // two parameters swapped there would still agree with themselves.
    struct ExpectedAttachment
    {
        juce::String parameter;
        View view;
        int index;
    };

    // Builds the 88 expected pairs: 43 written out, then 3 for each of 5 bars and 3 for each of 10
    // springs. Slider 4 of the resonator control view is left out on purpose, as no parameter is
    // listed for it.
    std::vector<ExpectedAttachment> expectedAttachments()
    {
        std::vector<ExpectedAttachment> list {
            { "sawattack", View::driver, 0 }, { "sawdecay", View::driver, 1 }, { "sawrelease", View::driver, 2 },
            { "sawtone", View::driver, 3 }, { "sawporta", View::driver, 4 }, { "stringsustain", View::driver, 5 },
            { "stringtone", View::driver, 6 }, { "stringinharm", View::driver, 7 }, { "stringchorus", View::driver, 8 },
            { "stringpluckpos", View::driver, 9 }, { "stringoutpos", View::driver, 10 }, { "randepth", View::driver, 11 },
            { "strikerate", View::driver, 12 },

            { "filterattack", View::filter, 0 }, { "filterdecay", View::filter, 1 }, { "filtersustain", View::filter, 2 },
            { "filterrelease", View::filter, 3 }, { "cutoff", View::filter, 4 }, { "resonance", View::filter, 5 },

            { "drive", View::odg, 0 }, { "gatethreshold", View::odg, 1 }, { "gatedepth", View::odg, 2 },
            { "gatelfo1", View::odg, 3 }, { "gatelfo1host", View::odg, 4 }, { "gatelfo2", View::odg, 5 },
            { "gatephase", View::odg, 6 }, { "delaybpm", View::odg, 7 }, { "delayfeedback", View::odg, 8 },
            { "delaylevel", View::odg, 9 }, { "delaynote", View::odg, 10 },

            { "inputbar", View::resControl, 0 }, { "inputmov", View::resControl, 1 }, { "nonlinear", View::resControl, 2 },
            { "stiffness", View::resControl, 3 },
            { "bar0gain", View::resControl, 5 }, { "bar1gain", View::resControl, 6 }, { "bar2gain", View::resControl, 7 },
            { "bar3gain", View::resControl, 8 }, { "bar4gain", View::resControl, 9 },
            { "drivergain1", View::resControl, 10 }, { "drivergain2", View::resControl, 11 },
            { "drivergain3", View::resControl, 12 }, { "drivergain4", View::resControl, 13 },
        };

        for (int bar = 0; bar < 5; ++bar)
        {
            // The setup view numbers its bar sliders from 1, in blocks of five. For bar 2 the
            // indices are 3 for sustain, 8 for tone and 13 for mass.
            const juce::String name ("bar" + juce::String (bar));
            list.push_back ({ name + "sustain", View::bar, 1 + bar });
            list.push_back ({ name + "tone", View::bar, 6 + bar });
            list.push_back ({ name + "mass", View::bar, 11 + bar });
        }

        for (int spring = 0; spring < 10; ++spring)
        {
            // Springs have one group of sliders per quantity, so here the spring number is the
            // index as it stands.
            const juce::String name ("spr" + juce::String (spring));
            list.push_back ({ name + "afreq", View::springFreq, spring });
            list.push_back ({ name + "nonlin", View::springNonlin, spring });
            list.push_back ({ name + "t60", View::springDecay, spring });
        }

        return list;
    }

    // Finds the slider for a view and an index. The last case breaks out to the return at the end,
    // which gives the function a value on every path without a default that would hide a newly
    // added view from compiler warnings.
    juce::Slider& sliderOf (SkarnvelAudioProcessorEditor& editor, View view, int index)
    {
        switch (view)
        {
            case View::driver:       return editor.driverView.getSlider (index);
            case View::filter:       return editor.filterView.getSlider (index);
            case View::odg:          return editor.odgView.getSlider (index);
            case View::resControl:   return editor.resControlView.getSlider (index);
            case View::bar:          return editor.resSetupView.getBarSlider (index);
            case View::springFreq:   return editor.resSetupView.getSpringFreqSlider (index);
            case View::springNonlin: return editor.resSetupView.getSpringNonlinSlider (index);
            case View::springDecay:  break;
        }

        return editor.resSetupView.getSpringDecaySlider (index);
    }
}

TEST_F (EditorWindow, EveryParameterButTheSixOfTheEqIsAttachedToItsOwnSlider)
{
    auto editor = open();
    const auto expected = expectedAttachments();
    // Stops the test if an entry is lost from or added to the table, before the loops give a
    // misleading result.
    ASSERT_EQ (expected.size(), 88u);

    // Each parameter at a value of its own, all set before any is checked, so
    // that a slider showing another parameter's value stands out.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* ranged = apvts.getParameter (expected[i].parameter);
        ASSERT_NE (ranged, nullptr) << expected[i].parameter;
        // Normalised values run from 0.05 to 0.95 in steps of 0.9 / 87, about 0.0103. They are set
        // after the editor has been opened, so the sliders can only show them if their attachments
        // pass changes on.
        ranged->setValueNotifyingHost (0.05f + 0.9f * (float) i / (float) (expected.size() - 1));
    }

    std::set<juce::Slider*> sliders;

    for (const auto& entry : expected)
    {
        SCOPED_TRACE (entry.parameter);
        auto* ranged = apvts.getParameter (entry.parameter);
        auto& slider = sliderOf (*editor, entry.view, entry.index);
        sliders.insert (&slider);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (slider.getMinimum(), range.start);
        EXPECT_EQ (slider.getMaximum(), range.end);
        // One thousandth of the range allows for rounding between the float parameter and the
        // slider's double.
        EXPECT_NEAR (slider.getValue(), ranged->convertFrom0to1 (ranged->getValue()), 1e-3 * (range.end - range.start));

        // The editor's own lookup agrees.
        for (int p = 0; p < ParameterIDs::numParameters; ++p)
            if (ParameterIDs::id (ParameterIDs::Param (p)) == entry.parameter)
                EXPECT_EQ (editor->attachedSlider (ParameterIDs::Param (p)), &slider);
    }

    // A set keeps each pointer once, so 88 entries mean that no two parameters share a slider.
    EXPECT_EQ (sliders.size(), 88u);

    for (auto parameter : { ParameterIDs::eqlowfreq, ParameterIDs::eqlowgain, ParameterIDs::eqmidfreq,
                            ParameterIDs::eqmidgain, ParameterIDs::eqhighfreq, ParameterIDs::eqhighgain })
        EXPECT_EQ (editor->attachedSlider (parameter), nullptr);
}

TEST_F (EditorWindow, TheInputBarFollowsTheExcitationTypeFromTheStart)
{
    // Set before the editor is opened, so the disabled slider below comes from reading the stored
    // type while opening and not from a later change.
    setProperty (ParameterIDs::etype, 5);
    auto editor = open();
    EXPECT_FALSE (editor->resControlView.inputBarSlider.isEnabled());
    EXPECT_EQ (editor->driverView.getExcitationType(), 5);
}
