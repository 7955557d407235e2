/*
 * Checks that an open editor follows the plugin's settings, and that a model rebuild is requested
 * just for settings that need one. Tests open an editor, write a property or parameter through the
 * fixture, then read the views' public state straight after, with no timer fired here in between.
 * Where rebuilds are checked, serveRebuilds() comes just before the write under test, so requests
 * left by earlier steps are not counted. Some tests first push views out of step with the tree, so
 * that a refresh can be told from a view that was right already.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "support/EditorFixture.h"

namespace
{
    using namespace ParameterIDs;
    using Editor = SkarnvelAudioProcessorEditor;

    class EditorListeners : public EditorFixture {};

    struct PropertyCase
    {
        // Not owned: it points at an identifier that must outlive the table.
        const juce::Identifier* property;
        juce::var value;                           // differs from the default
        // Must be false at the default and true once the value is set. Where several views show
        // one setting, it joins them with &&, so one stale view fails the case.
        std::function<bool (Editor&)> viewShowsIt;
        // Compared for equality, so an unneeded rebuild fails the case just as a missing one does.
        bool rebuilds;
    };

    std::vector<PropertyCase> propertyCases()
    {
        // The spring positions 0.875 and 0.125 are exact in binary, so == holds after narrowing
        // from double to float. etype has two rows because type 5 must disable the input bar
        // slider while type 2 must leave it enabled.
        return {
            { &polyon, 1, [] (Editor& e) { return e.driverView.polyphonicSwitch.isOn(); }, true },
            { &strikehostsync, 1, [] (Editor& e) { return e.driverView.strikerHostSyncSwitch.isOn(); }, false },
            { &filtmodwheelon, 1, [] (Editor& e) { return e.filterView.modWheelSwitch.isOn(); }, false },
            { &cutoffenvon, 1, [] (Editor& e) { return e.filterView.cutoffEnvelopeSwitch.isOn(); }, true },
            { &gdon, 1, [] (Editor& e) { return e.odgView.isGateDelayOn(); }, true },
            { &hostsyncon, 1, [] (Editor& e) { return e.odgView.hostSyncSwitch.isOn() && e.odgView.isHostSyncOn(); }, false },
            { &lfo2on, 1, [] (Editor& e) { return e.odgView.isLfo2On(); }, false },
            { &addlfos, 1, [] (Editor& e) { return e.odgView.addLfosSwitch.isOn(); }, false },
            { &gdtype, 2, [] (Editor& e) { return e.odgView.getMode() == RW4_ODGView::gateMode; }, true },
            { &etype, 5, [] (Editor& e) { return e.driverView.getExcitationType() == 5 && ! e.resControlView.inputBarSlider.isEnabled(); }, true },
            { &etype, 2, [] (Editor& e) { return e.driverView.getExcitationType() == 2 && e.resControlView.inputBarSlider.isEnabled(); }, true },
            { &eqon, 0, [] (Editor& e) { return ! e.filterView.eqView.isEqOn() && ! e.filterView.eqSwitch.isOn(); }, true },
            { &vcfon, 1, [] (Editor& e) { return e.filterView.vcfSwitch.isOn(); }, true },
            { &wahon, 1, [] (Editor& e) { return e.filterView.wahSwitch.isOn(); }, true },
            { &spring6on, 0, [] (Editor& e) { return ! e.resonatorView.isSpringOn (6) && ! e.resSetupView.springSwitches[6].isOn(); }, true },
            { &spring3pos2, 0.875, [] (Editor& e) { return e.resonatorView.getSpringPos2 (3) == 0.875f; }, true },
            { &spring8pos1, 0.125, [] (Editor& e) { return e.resonatorView.getSpringPos1 (8) == 0.125f; }, true },
            { &bar0stiffness, 55.0, [] (Editor& e) { return e.resSetupView.rigidityDial.getValue() == 55.0f; }, true },
            // Text, as a tree loaded from a preset file holds it.
            { &polyon, "1", [] (Editor& e) { return e.driverView.polyphonicSwitch.isOn(); }, true },
            { &gdtype, "2", [] (Editor& e) { return e.odgView.getMode() == RW4_ODGView::gateMode; }, true },
        };
    }
}

TEST_F (EditorListeners, EachPropertyReachesItsViewsAndRequestsARebuildOnlyWhereTheModelChanges)
{
    for (const auto& c : propertyCases())
    {
        auto editor = open();
        ASSERT_FALSE (c.viewShowsIt (*editor)) << c.property->toString();
        // Drops what opening the editor requested, and also the request that the previous case's
        // reset to default may have left.
        serveRebuilds();

        setProperty (*c.property, c.value);

        EXPECT_TRUE (c.viewShowsIt (*editor)) << c.property->toString();
        EXPECT_EQ (rebuildRequested(), c.rebuilds) << c.property->toString();
        // The tree outlives this case's editor, so the default goes back for the next one; two
        // rows for one property would otherwise disturb each other. The result is dereferenced
        // unchecked, so each property in the table needs a spec.
        setProperty (*c.property, findPropertySpec (*c.property)->defaultValue);
    }
}

TEST_F (EditorListeners, SettingsThatChangeNoViewRequestNoRebuild)
{
    auto editor = open();
    serveRebuilds();
    setProperty (mpemode, 1);
    setProperty (presetnotes, "Some notes");
    setParameter (sawattack, 1.5f);
    // Writes the parameter's own child node, so the change reaches listeners on the root as one
    // from a child tree, not as a property of the root.
    apvts.state.getChildWithProperty ("id", id (sawdecay)).setProperty ("value", 2.0f, nullptr);
    EXPECT_FALSE (rebuildRequested());
    EXPECT_FALSE (editor->isMpeModeShown());  // only refreshes and the button change it
}

TEST_F (EditorListeners, ASpringPositionRefreshesTheFivePositionsOfItsHalf)
{
    for (int changed : { 3, 7 })
    {
        auto editor = open();
        for (int k = 0; k < numSprings; ++k)
            setProperty (springPos1 (k), 0.25 + 0.05 * k);
        // The tree holds 0.25 or more for each spring, so a 0 read later means that spring was not
        // refreshed.
        for (int k = 0; k < numSprings; ++k)
            editor->resonatorView.setSpringPos1 (k, 0.0f);  // not what the tree holds

        // Changes a second position while the checks below read first positions: one end moving
        // must refresh the other end too.
        setProperty (springPos2 (changed), 0.5);

        const int first = changed < 5 ? 0 : 5;
        for (int k = 0; k < numSprings; ++k)
        {
            // With changed = 7, first is 5: spring 7 must read 0.25 + 0.05 * 7 = 0.6 again, while
            // spring 4 keeps the 0 set above.
            const bool inHalf = k >= first && k < first + 5;
            EXPECT_EQ (editor->resonatorView.getSpringPos1 (k), inHalf ? (float) (0.25 + 0.05 * k) : 0.0f) << changed << " " << k;
        }
    }
}

TEST_F (EditorListeners, ARigidityChangeOfAnyBarReReadsTheShownBar)
{
    auto editor = open();
    editor->resSetupView.selectBar (2);
    // The two views each hold their own selected bar, so both are set.
    editor->resonatorView.selectedBar = 2;
    apvts.state.setProperty (barStiffness (2), 70.0, nullptr);
    // Clears any request from the write to bar 2, so the one expected below comes from bar 4.
    serveRebuilds();

    setProperty (barStiffness (4), 12.0);

    EXPECT_EQ (editor->resSetupView.selectedBar, 2);
    // 70 belongs to bar 2, the one shown; 12 here would mean the dial took the value of the bar
    // that changed.
    EXPECT_EQ (editor->resSetupView.rigidityDial.getValue(), 70.0f);
    EXPECT_TRUE (rebuildRequested());
}

TEST_F (EditorListeners, EqParametersPlaceTheCurveHandles)
{
    struct Case
    {
        Param parameter;
        float value;
        int coordinate;
        float expected;
    };

    // Two values per coordinate catch a wrong scale as well as a wrong offset. Y falls as gain
    // rises: lowY goes from 196 at -20 to 8 at 10, and midY even ends below zero, at -10.
    const Case cases[] = {
        { eqlowfreq, 20.0f, RW4_EQView::lowX, 14.0f },     { eqlowfreq, 500.0f, RW4_EQView::lowX, 118.0f },
        { eqlowgain, -20.0f, RW4_EQView::lowY, 196.0f },   { eqlowgain, 10.0f, RW4_EQView::lowY, 8.0f },
        { eqmidfreq, 500.0f, RW4_EQView::midX, 140.0f },   { eqmidfreq, 5000.0f, RW4_EQView::midX, 250.0f },
        { eqmidgain, -20.0f, RW4_EQView::midY, 210.0f },   { eqmidgain, 10.0f, RW4_EQView::midY, -10.0f },
        { eqhighfreq, 5000.0f, RW4_EQView::highX, 288.0f }, { eqhighfreq, 15000.0f, RW4_EQView::highX, 394.0f },
        { eqhighgain, -20.0f, RW4_EQView::highY, 196.0f }, { eqhighgain, 10.0f, RW4_EQView::highY, 8.0f },
    };

    auto editor = open();
    for (const auto& c : cases)
    {
        setParameter (c.parameter, c.value);
        EXPECT_NEAR (editor->filterView.eqView.eqPoints[(size_t) c.coordinate], c.expected, 1e-3f) << id (c.parameter);
    }
}

TEST_F (EditorListeners, TheEndOfAPresetLoadRefreshesEveryControl)
{
    auto editor = open();
    // Views out of step with the tree.
    editor->driverView.setExcitationType (1);
    editor->filterView.setEqOn (false);
    editor->resonatorView.setUndoAvailable (true);
    editor->resonatorView.undoRequested = true;
    for (int k = 0; k < numSprings; ++k)
        editor->resonatorView.setSpringPos2 (k, 0.0f);
    editor->filterView.eqView.eqPoints[RW4_EQView::midX] = -100.0f;

    setProperty (mpemode, 1);
    // From here on, a request could come just from the currentpreset write, which stands for the
    // end of a load.
    serveRebuilds();
    setProperty (currentpreset, 3);

    EXPECT_EQ (editor->driverView.getExcitationType(), (int) property (etype));
    EXPECT_TRUE (editor->filterView.eqView.isEqOn());
    EXPECT_FALSE (editor->resonatorView.isUndoAvailable());
    EXPECT_FALSE (editor->resonatorView.undoRequested);
    EXPECT_TRUE (editor->isMpeModeShown());
    for (int k = 0; k < numSprings; ++k)
        EXPECT_EQ (editor->resonatorView.getSpringPos2 (k), (float) (double) property (springPos2 (k)));
    // The expected place is computed from the parameter's current value, so this holds whatever
    // its default is.
    EXPECT_NEAR (editor->filterView.eqView.eqPoints[RW4_EQView::midX],
                 RW4_EQView::coordinateForValue (RW4_EQView::midX, apvts.getRawParameterValue (id (eqmidfreq))->load()), 1e-3f);
    EXPECT_FALSE (rebuildRequested());  // the load brings its own
}

TEST_F (EditorListeners, AHostStateRestoreRefreshesTheViewsAndTheSwitchesKeepResponding)
{
    // A saved state that differs from this instance's in every kind of setting.
    juce::MemoryBlock saved;
    {
        // Destroyed at the end of this block, so its settings reach the tested instance through
        // the saved bytes alone.
        SkarnvelAudioProcessor other;
        auto& state = other.apvts.state;
        state.setProperty (etype, 5, nullptr);
        state.setProperty (eqon, 0, nullptr);
        state.setProperty (gdtype, 2, nullptr);
        state.setProperty (spring4on, 0, nullptr);
        state.setProperty (springPos1 (2), 0.75, nullptr);
        other.getStateInformation (saved);
    }

    auto editor = open();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (editor->driverView.getExcitationType(), 5);
    EXPECT_FALSE (editor->resControlView.inputBarSlider.isEnabled());
    EXPECT_FALSE (editor->filterView.eqView.isEqOn());
    EXPECT_EQ (editor->odgView.getMode(), RW4_ODGView::gateMode);
    EXPECT_FALSE (editor->resonatorView.isSpringOn (4));
    EXPECT_EQ (editor->resonatorView.getSpringPos1 (2), 0.75f);

    // A switch writes the restored tree, and its view follows.
    setProperty (eqon, 1);
    // The restored eqon was 0, so this write is a real change, and it shows that the editor
    // listens to the tree in use after the restore.
    EXPECT_TRUE (editor->filterView.eqView.isEqOn());
    setProperty (etype, 3);
    EXPECT_EQ (editor->driverView.getExcitationType(), 3);
}
