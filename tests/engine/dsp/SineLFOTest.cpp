/*
 * Checks a sine oscillator against std::sin of a separately accumulated phase, and checks that the
 * phase stays within one period and can be started at a fraction of it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/SineLFO.h"

TEST (SineLFO, SineOfAWrappingPhase)
{
    for (const double rate : { 0.5, 3.0, 17.0 })
    {
        SineLFO lfo;
        lfo.prepare (1.0 / 48000.0);
        lfo.setRate (rate);
        const double increment = rate * SineLFO::twoPi / 48000.0;
        EXPECT_DOUBLE_EQ (lfo.increment, increment);
        double expectedPhase = 0.0;
        int upwardCrossings = 0;
        double previous = 0.0;
        for (int n = 0; n < 96000; ++n)
        {
            const double v = lfo.nextSample();
            ASSERT_NEAR (v, std::sin (expectedPhase), 1e-9);
            ASSERT_GE (lfo.phase, 0.0);
            ASSERT_LE (lfo.phase, lfo.period);
            expectedPhase = std::fmod (expectedPhase + increment, SineLFO::twoPi);
            if (previous < 0.0 && v >= 0.0)
                ++upwardCrossings;
            previous = v;
        }
        // 96000 samples at 48 kHz are two seconds, so rate 3 gives about 6 crossings; the
        // tolerance of one covers the start, where previous is 0 and not negative.
        EXPECT_NEAR (upwardCrossings, rate * 2.0, 1.0);
    }
}

TEST (SineLFO, PhaseFractionSetsTheStartingPoint)
{
    SineLFO lfo;
    lfo.prepare (1.0 / 44100.0);
    lfo.setPhaseFraction (0.25);
    EXPECT_NEAR (lfo.nextSample(), 1.0, 1e-15);
    lfo.setPhaseFraction (0.75);
    EXPECT_NEAR (lfo.nextSample(), -1.0, 1e-15);
}
