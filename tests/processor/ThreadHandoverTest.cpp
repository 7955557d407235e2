/*
 * Exercises ThreadHandover, which mirrors the root properties of the state tree into numbered
 * slots and passes rebuild requests, holds, a randomise request and meter values between threads.
 * A rebuild is requested, allowed by mayRebuildNow once nothing holds it, and ends with markServed
 * for the generation that was taken before it began. The tests play both sides in turn on a single
 * thread, so they check the rules of the protocol and not its behaviour under real concurrency.
 */
#include <gtest/gtest.h>

#include "processor/ThreadHandover.h"

namespace
{
    // Holds the table's default for the numeric properties and leaves out the text one, so etype
    // starts at 4 and bar0stiffness at 20.
    juce::ValueTree makeState()
    {
        juce::ValueTree state (ParameterIDs::treeType);
        for (auto& property : ParameterIDs::statePropertyTable)
            if (property.kind != ParameterIDs::PropertyKind::text)
                state.setProperty (*property.identifier, property.defaultValue, nullptr);
        return state;
    }
}

TEST (ThreadHandover, MirrorSlotsFollowThePropertyTable)
{
    for (int slot = 0; slot < StateSlot::count; ++slot)
        EXPECT_TRUE (ParameterIDs::statePropertyTable[(size_t) slot].identifier != nullptr);

    // A slot number is a row index into statePropertyTable, so a row inserted or moved in the
    // table shifts the slots behind it. Checking the last member of each indexed group, bar 4 and
    // spring 9, catches a wrong start or stride in the slot arithmetic.
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::etype].identifier, ParameterIDs::etype);
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::addlfos].identifier, ParameterIDs::addlfos);
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::barStiffness (4)].identifier, ParameterIDs::bar4stiffness);
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::springPos1 (9)].identifier, ParameterIDs::spring9pos1);
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::springPos2 (9)].identifier, ParameterIDs::spring9pos2);
    EXPECT_EQ (*ParameterIDs::statePropertyTable[StateSlot::springOn (9)].identifier, ParameterIDs::spring9on);
}

TEST (ThreadHandover, MirrorFollowsWritesTextAndRemovals)
{
    auto state = makeState();
    ThreadHandover handover;
    handover.attach (state);

    // Nothing was written after attach, so these values show that attaching copies what the tree
    // already holds.
    EXPECT_EQ (handover.integer (StateSlot::etype), 4);
    EXPECT_DOUBLE_EQ (handover.real (StateSlot::barStiffness (0)), 20.0);

    state.setProperty (ParameterIDs::etype, 2, nullptr);
    state.setProperty (ParameterIDs::bar1stiffness, "37.5", nullptr);  // as a loaded file holds it
    state.setProperty (ParameterIDs::lfo2on, "1", nullptr);
    state.setProperty (ParameterIDs::gdtype, "2.7", nullptr);          // int conversion truncates
    EXPECT_EQ (handover.integer (StateSlot::etype), 2);
    EXPECT_DOUBLE_EQ (handover.real (StateSlot::barStiffness (1)), 37.5);
    EXPECT_TRUE (handover.isOn (StateSlot::lfo2on));
    EXPECT_EQ (handover.integer (StateSlot::gdtype), 2);

    state.removeProperty (ParameterIDs::etype, nullptr);
    // A removed property reads 0, as an absent one does in the tree itself, and does not fall back
    // to its default 4.
    EXPECT_EQ (handover.integer (StateSlot::etype), 0);

    // A child's property is not a root property.
    juce::ValueTree child ("PARAM");
    // Listeners on a tree also hear of changes in its children, so the mirror has to check which
    // tree changed. Here the child's eqon is 0 while the root's stays 1.
    state.appendChild (child, nullptr);
    child.setProperty (ParameterIDs::eqon, 0, nullptr);
    EXPECT_TRUE (handover.isOn (StateSlot::eqon));
}

TEST (ThreadHandover, ReplacedTreeIsCopiedWhole)
{
    auto state = makeState();
    ThreadHandover handover;
    handover.attach (state);

    juce::ValueTree loaded (ParameterIDs::treeType);
    loaded.setProperty (ParameterIDs::etype, "5", nullptr);
    loaded.setProperty (ParameterIDs::spring3pos2, "0.25", nullptr);
    // Assignment makes this same ValueTree object refer to other data, and its listeners are told
    // of the redirection. No single property is reported as changed, so the mirror has to read the
    // whole tree again. Otherwise bar0stiffness would keep the old 20.
    state = loaded;  // what the parameter state's replaceState does

    EXPECT_EQ (handover.integer (StateSlot::etype), 5);
    EXPECT_DOUBLE_EQ (handover.real (StateSlot::springPos2 (3)), 0.25);
    EXPECT_DOUBLE_EQ (handover.real (StateSlot::barStiffness (0)), 0.0);  // absent: reads 0

    // After the assignment both variables refer to the same data, so a write through loaded must
    // reach the mirror too.
    loaded.setProperty (ParameterIDs::etype, 3, nullptr);
    EXPECT_EQ (handover.integer (StateSlot::etype), 3);
}

TEST (ThreadHandover, RequestsAreServedByGeneration)
{
    ThreadHandover handover;
    EXPECT_FALSE (handover.isRebuildRequested());

    handover.requestRebuild();
    EXPECT_TRUE (handover.isRebuildRequested());

    // A request that arrives while the rebuild runs is not swallowed by it.
    const auto generation = handover.generationToServe();
    handover.requestRebuild();
    // The generation was taken before the second request, so marking it served covers only the
    // first. A plain flag cleared here would lose the second, and the model would keep outdated
    // settings.
    handover.markServed (generation);
    EXPECT_TRUE (handover.isRebuildRequested());

    handover.markServed (handover.generationToServe());
    EXPECT_FALSE (handover.isRebuildRequested());
}

TEST (ThreadHandover, HoldsCountAndNeverGoNegative)
{
    ThreadHandover handover;
    // The count has to stay at zero. If it fell to -1, the next real hold would only bring it back
    // to 0 and would not hold anything.
    handover.setStateChangeInProgress (false);  // unmatched release
    EXPECT_FALSE (handover.isStateChangeInProgress());

    handover.setStateChangeInProgress (true);
    // Starting a state change asks for a rebuild by itself. It is marked served next, so that the
    // check after the editor's request sees that request alone.
    EXPECT_TRUE (handover.isRebuildRequested());
    handover.markServed (handover.generationToServe());

    // The editor's request is ignored while a state change is written.
    handover.requestRebuild();
    EXPECT_FALSE (handover.isRebuildRequested());

    // Holds nest: the count goes from 1 to 2 and back to 1, so the first release does not let a
    // rebuild run while the outer writer is still at work.
    handover.setStateChangeInProgress (true);
    handover.setStateChangeInProgress (false);
    EXPECT_TRUE (handover.isStateChangeInProgress());
    EXPECT_FALSE (handover.mayRebuildNow (true));
    handover.setStateChangeInProgress (false);
    EXPECT_FALSE (handover.isStateChangeInProgress());
    EXPECT_TRUE (handover.mayRebuildNow (true));

    handover.forceRebuild();
    EXPECT_TRUE (handover.isRebuildRequested());
}

TEST (ThreadHandover, RandomiseIsClaimedOnceAndHoldsTheRebuild)
{
    ThreadHandover handover;
    // Claiming with nothing requested must fail and leave no hold behind, since no finishRandomise
    // would follow to release it.
    EXPECT_FALSE (handover.claimRandomise());
    EXPECT_FALSE (handover.isStateChangeInProgress());

    handover.requestRandomise();
    EXPECT_TRUE (handover.isRebuildRequested());
    EXPECT_FALSE (handover.mayRebuildNow (true));   // waits for the message thread
    EXPECT_TRUE (handover.mayRebuildNow (false));   // unless it stopped waiting

    // The audio thread stopped waiting and served the request...
    handover.markServed (handover.generationToServe());

    // ...the message thread takes it up later: the writes get a rebuild too.
    EXPECT_TRUE (handover.claimRandomise());
    // The earlier request was already marked served, so this one comes from the claim itself.
    EXPECT_TRUE (handover.isRebuildRequested());
    // Passing false gets past a randomise that is only waiting to be claimed, but not past one
    // that has been claimed and is being written. A rebuild in between could read half of the new
    // values.
    EXPECT_FALSE (handover.mayRebuildNow (false));
    EXPECT_FALSE (handover.claimRandomise());
    handover.finishRandomise();
    EXPECT_TRUE (handover.mayRebuildNow (true));
}

TEST (ThreadHandover, ImmediateRebuildIsTakenOnceAndWaitsForHolds)
{
    ThreadHandover handover;
    EXPECT_FALSE (handover.takeImmediateRebuild());

    handover.setStateChangeInProgress (true);
    handover.requestImmediateRebuild();
    EXPECT_TRUE (handover.isRebuildRequested());
    // A refused take must not use up the request: it succeeds once the hold is released, and only
    // once.
    EXPECT_FALSE (handover.takeImmediateRebuild());  // the writer is not done yet

    handover.setStateChangeInProgress (false);
    EXPECT_TRUE (handover.takeImmediateRebuild());
    EXPECT_FALSE (handover.takeImmediateRebuild());
    EXPECT_TRUE (handover.isRebuildRequested());  // served only once the model is configured

    handover.markServed (handover.generationToServe());
    EXPECT_FALSE (handover.isRebuildRequested());
}

TEST (ThreadHandover, MetersAndActivity)
{
    ThreadHandover handover;
    // The two arrays share no value, so a mixed-up array or index shows: bar 3 of a is 0.4 and bar
    // 4 of b is 1.5.
    const float a[] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f };
    const float b[] = { 1.1f, 1.2f, 1.3f, 1.4f, 1.5f };
    handover.publishMeters (0.7f, a, b, 0.5f);
    // One bit per bar, counted from the lowest: 0b10100 marks bars 2 and 4.
    handover.markBarsActive (0b10100);

    EXPECT_FLOAT_EQ (handover.framePeak(), 0.7f);
    EXPECT_FLOAT_EQ (handover.barLevelA (3), 0.4f);
    EXPECT_FLOAT_EQ (handover.barLevelB (4), 1.5f);
    EXPECT_FLOAT_EQ (handover.limiterGain(), 0.5f);
    EXPECT_FALSE (handover.takeBarActivity (0));
    EXPECT_TRUE (handover.takeBarActivity (2));
    // Taking a bar's activity clears its bit and leaves the others, so bar 4 is still marked.
    // isBarActive only looks and clears nothing.
    EXPECT_FALSE (handover.takeBarActivity (2));
    EXPECT_TRUE (handover.isBarActive (4));

    // The limiter's gain returns to 1, which means no reduction, and not to 0 like the levels. Bar
    // 4 was still marked before this call, so the last check shows that activity is cleared too.
    handover.clearMeters();
    EXPECT_FLOAT_EQ (handover.framePeak(), 0.0f);
    EXPECT_FLOAT_EQ (handover.barLevelA (3), 0.0f);
    EXPECT_FLOAT_EQ (handover.limiterGain(), 1.0f);
    EXPECT_FALSE (handover.isBarActive (4));
}
