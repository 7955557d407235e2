#include <thread>

#include <gtest/gtest.h>

#include "support/EditorFixture.h"

// Writers other than the message thread: host automation on the audio
// thread, a host's state restore on its own thread. The editor's views may
// change only on the message thread, so what those threads write must wait
// for the editor's next tick. These run under ThreadSanitizer in CI.

namespace
{
    using namespace ParameterIDs;

    class ThreadsEditorListeners : public EditorFixture
    {
    protected:
        template <typename Function>
        static void onAnotherThread (Function&& function)
        {
            std::thread writer (std::forward<Function> (function));
            writer.join();
        }
    };
}

TEST_F (ThreadsEditorListeners, APropertyWrittenElsewhereReachesTheViewsOnlyAtTheNextTick)
{
    auto editor = open();
    serveRebuilds();

    onAnotherThread ([this] {
        apvts.state.setProperty (eqon, 0, nullptr);
        apvts.state.setProperty (springPos1 (1), 0.625, nullptr);
        apvts.state.setProperty (strikehostsync, 1, nullptr);
    });

    // The engine is told at once; the views are not touched off the message thread.
    EXPECT_TRUE (rebuildRequested());
    EXPECT_TRUE (editor->filterView.eqView.isEqOn());
    EXPECT_NE (editor->resonatorView.getSpringPos1 (1), 0.625f);
    EXPECT_FALSE (editor->driverView.strikerHostSyncSwitch.isOn());

    GuiTest::fireTimer (*editor);
    EXPECT_FALSE (editor->filterView.eqView.isEqOn());
    EXPECT_EQ (editor->resonatorView.getSpringPos1 (1), 0.625f);
    EXPECT_TRUE (editor->driverView.strikerHostSyncSwitch.isOn());
}

TEST_F (ThreadsEditorListeners, AnEqParameterAutomatedElsewhereMovesItsHandleAtTheNextTickWithTheLatestValue)
{
    auto editor = open();
    const float before = editor->filterView.eqView.eqPoints[RW4_EQView::lowY];

    onAnotherThread ([this] {
        auto* gain = apvts.getParameter (id (eqlowgain));
        for (float db : { -5.0f, 3.0f, -20.0f })
            gain->setValueNotifyingHost (gain->convertTo0to1 (db));
    });

    EXPECT_EQ (editor->filterView.eqView.eqPoints[RW4_EQView::lowY], before);
    GuiTest::fireTimer (*editor);
    EXPECT_NEAR (editor->filterView.eqView.eqPoints[RW4_EQView::lowY], 196.0f, 1e-3f);
}

TEST_F (ThreadsEditorListeners, AStateRestoredOnAHostThreadIsShownAtTheNextTick)
{
    juce::MemoryBlock saved;
    {
        SkarnvelAudioProcessor other;
        other.apvts.state.setProperty (etype, 5, nullptr);
        other.apvts.state.setProperty (gdtype, 2, nullptr);
        other.getStateInformation (saved);
    }

    auto editor = open();
    onAnotherThread ([this, &saved] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); });

    EXPECT_NE (editor->driverView.getExcitationType(), 5);
    GuiTest::fireTimer (*editor);
    EXPECT_EQ (editor->driverView.getExcitationType(), 5);
    EXPECT_EQ (editor->odgView.getMode(), RW4_ODGView::gateMode);
    EXPECT_FALSE (editor->resControlView.inputBarSlider.isEnabled());
}

TEST_F (ThreadsEditorListeners, AnEditorClosedWithChangesStillPendingGoesQuietly)
{
    {
        auto editor = open();
        onAnotherThread ([this] {
            apvts.state.setProperty (vcfon, 1, nullptr);
            auto* gain = apvts.getParameter (id (eqmidgain));
            gain->setValueNotifyingHost (0.2f);
        });
    }

    // No listener of the closed editor is left behind.
    onAnotherThread ([this] {
        apvts.state.setProperty (vcfon, 0, nullptr);
        apvts.getParameter (id (eqmidgain))->setValueNotifyingHost (0.7f);
    });

    auto reopened = open();
    EXPECT_FALSE (reopened->filterView.vcfSwitch.isOn());
}
