/*
 * Steps a linear gate whose level moves by 0.0001 per sample between 0 and 1. Crossing the
 * threshold latches a rise that finishes even if the signal drops; only from the top does the
 * level fall again. The tests set the threshold directly and read the level and its direction
 * flags.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/dsp/GateEnvelope.h"

TEST (GateEnvelope, RiseRunsToTheTopThenFalls)
{
    GateEnvelope gate;
    gate.reset();
    gate.threshold = 0.6;

    // 100 samples above the threshold start the rise (a negative signal
    // counts by its magnitude) ...
    for (int n = 1; n <= 100; ++n)
        ASSERT_NEAR (gate.process (n % 2 ? 0.8 : -0.9), n * 0.0001, 1e-12);
    EXPECT_TRUE (gate.rising);

    // ... which continues to 1 although the signal has dropped.
    int samples = 0;
    double previous = gate.level;
    while (gate.rising && samples < 20000)
    {
        const double level = gate.process (0.1);
        ASSERT_GT (level, previous);
        previous = level;
        ++samples;
    }
    // The first 100 samples reached 0.01, leaving 0.99 / 0.0001 = 9900 steps. One sample of slack
    // absorbs the rounding of the repeated additions.
    EXPECT_NEAR (samples, 9900, 1);
    EXPECT_EQ (gate.level, 1.0);

    // Then it falls by 0.0001 per sample to 0.
    samples = 0;
    while (gate.level > 0.0 && samples < 20000)
    {
        const double before = gate.level;
        const double level = gate.process (0.1);
        // The last step may be smaller than 0.0001, because the level stops at 0 instead of
        // passing it.
        ASSERT_NEAR (before - level, std::min (before, 0.0001), 1e-12);
        ++samples;
    }
    EXPECT_NEAR (samples, 10000, 1);
    EXPECT_EQ (gate.level, 0.0);
    EXPECT_FALSE (gate.falling);
    EXPECT_EQ (gate.process (0.1), 0.0);
}

TEST (GateEnvelope, SignalHeldAboveKeepsTheGateOpen)
{
    GateEnvelope gate;
    gate.threshold = 0.2;
    for (int n = 0; n < 30000; ++n)
        gate.process (0.7);
    EXPECT_EQ (gate.level, 1.0);
}

TEST (GateEnvelope, ExactlyAtTheThresholdChangesNothing)
{
    GateEnvelope gate;
    // 0.5 is exact in binary, so signal and threshold are truly equal; neither a rise nor a fall
    // may start.
    gate.threshold = 0.5;
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ (gate.process (0.5), 0.0);
    EXPECT_FALSE (gate.rising || gate.falling);

    gate.level = 0.3;
    gate.reset();
    EXPECT_EQ (gate.level, 0.0);
}
