/*
 * Fires the open editor's timer by hand and checks which work is done on a tick and which waits
 * for the seventh. The tests write to the views' public fields and request flags as a click would,
 * fire ticks, then read the result from the other view or from the processor's state. Meters
 * follow a single tick, while selections, Rand and Undo share the seven-tick interval. The number
 * of ticks already fired therefore decides when a request is served.
 */
#include <gtest/gtest.h>

#include "support/EditorFixture.h"

namespace
{
    using namespace ParameterIDs;

    class EditorTimer : public EditorFixture
    {
    protected:
        // The resonator's settings that "Rand" changes, as the tree holds them.
        struct ResonatorState
        {
            // Compared element by element and exactly, so an undo has to bring back the very same
            // numbers, not close ones. The order is fixed by resonatorState(): two values for a
            // bar, then three for a spring.
            std::vector<double> values;
            bool operator== (const ResonatorState& other) const { return values == other.values; }
        };

        ResonatorState resonatorState() const
        {
            ResonatorState s;
            for (int bar = 0; bar < numBars; ++bar)
            {
                s.values.push_back ((double) property (barStiffness (bar)));
                // Sustain is a parameter, so it is read from the parameter's own atomic. The tree
                // receives parameter values only when they are flushed into it, and could still
                // show the old one here.
                s.values.push_back (apvts.getRawParameterValue (id (barSustain (bar)))->load());
            }
            for (int spring = 0; spring < numSprings; ++spring)
            {
                s.values.push_back ((double) property (springPos1 (spring)));
                s.values.push_back ((double) property (springPos2 (spring)));
                s.values.push_back (apvts.getRawParameterValue (id (springFrequency (spring)))->load());
            }
            return s;
        }

        double rigidity (int bar) const { return (double) property (barStiffness (bar)); }
    };
}

TEST_F (EditorTimer, MetersAndLimiterFollowTheAudioThreadOnEveryTick)
{
    auto editor = open();
    // The two arrays differ at each index, so a swapped channel or a shifted bar would fail.
    const float a[] = { 1.0f, 0.5f, 0.1f, 0.01f, 0.0f };
    const float b[] = { 0.0f, 0.1f, 0.5f, 1.0f, 0.25f };
    processor.handover.publishMeters (1.0f, a, b, 0.75f);

    GuiTest::fireTimer (*editor);

    for (int bar = 0; bar < numBars; ++bar)
    {
        EXPECT_NEAR (editor->resControlView.gainMeters[bar].getLevelA(), RW4_GainMeters::levelToScale (a[bar]), 1e-5f) << bar;
        EXPECT_NEAR (editor->resControlView.gainMeters[bar].getLevelB(), RW4_GainMeters::levelToScale (b[bar]), 1e-5f) << bar;
    }
    // The published 0.75 is shown as 0.25, that is 1 - 0.75.
    EXPECT_FLOAT_EQ (editor->resControlView.limiterView.level, 0.25f);
}

TEST_F (EditorTimer, SelectionsAreSyncedOnEverySeventhTick)
{
    auto editor = open();
    auto& drawing = editor->resonatorView;
    auto& setup = editor->resSetupView;

    drawing.selectedBar = 3;
    drawing.barSelectionChanged = true;
    // Six ticks must leave both the other view and the pending flag alone; the seventh copies the
    // selection and clears the flag.
    GuiTest::fireTimer (*editor, 6);
    EXPECT_EQ (setup.selectedBar, 0);
    EXPECT_TRUE (drawing.barSelectionChanged);
    GuiTest::fireTimer (*editor);
    EXPECT_EQ (setup.selectedBar, 3);
    EXPECT_FALSE (drawing.barSelectionChanged);

    // The counter starts again: the next sync is seven ticks later.
    setup.selectedSpring = 12;  // beyond the last spring
    setup.springSelectionChanged = true;
    GuiTest::fireTimer (*editor, 6);
    EXPECT_EQ (drawing.selectedSpring, 0);
    GuiTest::fireTimer (*editor);
    // Index 12 arrives as 9, the last spring, because the sync limits it to the range that exists.
    EXPECT_EQ (drawing.selectedSpring, 9);
    EXPECT_FALSE (setup.springSelectionChanged);
}

TEST_F (EditorTimer, TheDrawingsChoiceWinsInBothViews)
{
    auto editor = open();
    auto& drawing = editor->resonatorView;
    auto& setup = editor->resSetupView;

    drawing.selectedBar = 2;
    drawing.barSelectionChanged = true;
    // Both views now hold a pending choice, bar 2 against bar 4. Copying in both directions
    // without a precedence could leave them swapped.
    setup.selectBar (4);
    setup.barSelectionChanged = true;
    drawing.selectedSpring = 6;
    drawing.springSelectionChanged = true;
    setup.selectSpring (1);
    setup.springSelectionChanged = true;

    runInterval (*editor);

    EXPECT_EQ (drawing.selectedBar, 2);
    EXPECT_EQ (setup.selectedBar, 2);
    EXPECT_EQ (drawing.selectedSpring, 6);
    EXPECT_EQ (setup.selectedSpring, 6);
}

TEST_F (EditorTimer, RandRandomisesTheUnlockedBarsAndOffersUndo)
{
    struct Case
    {
        int clicksOnLock[numBars];
    };

    // A lock clicked once keeps its bar; twice, the bar takes part again.
    const Case cases[] = { { { 0, 0, 0, 0, 0 } }, { { 1, 0, 2, 0, 1 } }, { { 1, 1, 1, 1, 1 } } };

    for (const auto& c : cases)
    {
        // The lock clicks count from a new editor whose bars are unlocked. If locks carried over,
        // the second case's locked bars 0 and 4 would be unlocked again by the third case's single
        // click.
        auto editor = open();
        for (int bar = 0; bar < numBars; ++bar)
            for (int i = 0; i < c.clicksOnLock[bar]; ++i)
                editor->resSetupView.lockButtons[bar].unlocked = ! editor->resSetupView.lockButtons[bar].unlocked;

        std::vector<double> before;
        for (int bar = 0; bar < numBars; ++bar)
            before.push_back (rigidity (bar));

        editor->resonatorView.randRequested = true;
        GuiTest::fireTimer (*editor, 6);
        EXPECT_EQ (rigidity (0), before[0]);  // nothing before the seventh tick
        GuiTest::fireTimer (*editor);

        for (int bar = 0; bar < numBars; ++bar)
        {
            const bool locked = c.clicksOnLock[bar] % 2 == 1;
            // An odd number of clicks must leave the value as it was and an even number must
            // change it: bar 2 in the second case has 2 clicks, 2 % 2 is 0, so it has to differ.
            EXPECT_EQ (rigidity (bar) == before[(size_t) bar], locked) << bar;
        }
        EXPECT_FALSE (editor->resonatorView.randRequested);
        // Expected in the third case too, where no bar's rigidity changed.
        EXPECT_TRUE (editor->resonatorView.isUndoAvailable());
    }
}

TEST_F (EditorTimer, UndoReturnsToTheStateBeforeTheLatestRand)
{
    auto editor = open();
    auto& drawing = editor->resonatorView;
    const auto original = resonatorState();

    drawing.randRequested = true;
    runInterval (*editor);
    const auto afterFirstRand = resonatorState();
    EXPECT_FALSE (afterFirstRand == original);

    drawing.randRequested = true;
    runInterval (*editor);
    EXPECT_FALSE (resonatorState() == afterFirstRand);

    drawing.undoRequested = true;
    runInterval (*editor);
    // Undo goes back one step, to the first Rand's result and not to the original, and is then
    // used up.
    EXPECT_EQ (resonatorState(), afterFirstRand);
    EXPECT_FALSE (drawing.isUndoAvailable());
    EXPECT_FALSE (drawing.undoRequested);

    // Rand and Undo within one interval: the Rand first, then its undo.
    drawing.randRequested = true;
    // This Rand makes an undo available before the combined request. Serving Undo first would then
    // revert this Rand and finish on a new random state, which the checks below would notice.
    runInterval (*editor);
    const auto beforeBoth = resonatorState();
    drawing.randRequested = true;
    drawing.undoRequested = true;
    runInterval (*editor);
    EXPECT_EQ (resonatorState(), beforeBoth);
    EXPECT_FALSE (drawing.isUndoAvailable());
}

TEST_F (EditorTimer, AnUndoWithNothingToUndoNeverReachesTheProcessor)
{
    auto editor = open();
    const auto original = resonatorState();

    editor->resonatorView.undoRequested = true;
    runInterval (*editor);
    EXPECT_EQ (resonatorState(), original);
    // The request is dropped although nothing was undone; left set, it could revert a later Rand.
    EXPECT_FALSE (editor->resonatorView.undoRequested);
}

TEST_F (EditorTimer, AnUndoLeftPendingByAPresetLoadDoesNotUndoTheNextRand)
{
    auto editor = open();
    auto& drawing = editor->resonatorView;

    drawing.randRequested = true;
    runInterval (*editor);
    ASSERT_TRUE (drawing.isUndoAvailable());

    // "Undo" clicked, then a preset load ends before the timer acts on it.
    drawing.undoRequested = true;
    // Two ticks here and five below make one interval, so the preset number changes while the undo
    // request is still waiting.
    GuiTest::fireTimer (*editor, 2);
    setProperty (currentpreset, 2);
    EXPECT_FALSE (drawing.isUndoAvailable());
    GuiTest::fireTimer (*editor, 5);

    drawing.randRequested = true;
    runInterval (*editor);
    const auto afterRand = resonatorState();
    // A leftover undo served together with the Rand would have used up the undo, which the last
    // check catches; this further interval catches one that acts later.
    runInterval (*editor);
    EXPECT_EQ (resonatorState(), afterRand);
    EXPECT_TRUE (drawing.isUndoAvailable());
}
