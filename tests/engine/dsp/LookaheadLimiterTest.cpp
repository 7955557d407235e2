/*
 * Feeds short signals through a limiter that delays its output by ten samples and returns the gain
 * it applied in the same call. The delay lets the gain start falling before a loud sample comes
 * out. Gain, envelope and delay ring carry over between calls, so each test begins with reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dsp/LookaheadLimiter.h"

TEST (LookaheadLimiter, ConstantTwoSettlesAtNinetyEightHundredths)
{
    LookaheadLimiter limiter;
    limiter.reset();
    float out = 0.0f, gain = 1.0f;
    for (int n = 0; n < 2000; ++n)
        gain = limiter.processSample (2.0f, out);
    // The settled gain is threshold over level: 0.98 / 2 = 0.49, which brings the output to 0.98.
    EXPECT_NEAR (gain, 0.49f, 1e-5f);
    EXPECT_NEAR (out, 0.98f, 2e-5f);
}

TEST (LookaheadLimiter, QuietSignalPassesExactlyTenSamplesLate)
{
    LookaheadLimiter limiter;
    limiter.reset();
    std::vector<float> input;
    for (int n = 0; n < 500; ++n)
        input.push_back (0.9f * std::sin (n * 0.13f));
    for (size_t n = 0; n < input.size(); ++n)
    {
        // The start value of -1 shows that out is written even while the cleared ring still
        // delivers zeros.
        float out = -1.0f;
        EXPECT_EQ (limiter.processSample (input[n], out), 1.0f);
        EXPECT_EQ (out, n < 10 ? 0.0f : input[n - 10]);
    }
}

TEST (LookaheadLimiter, GainFallsBeforeThePeakComesOut)
{
    LookaheadLimiter limiter;
    limiter.reset();
    float out = 0.0f;
    for (int n = 0; n < 100; ++n)
        limiter.processSample (0.1f, out);
    std::vector<float> gains, outs;
    for (int n = 0; n < 30; ++n)
    {
        gains.push_back (limiter.processSample (n < 20 ? 3.0f : 0.0f, out));
        outs.push_back (out);
    }
    // The envelope passes the threshold within a few samples, while the
    // ring still delivers the old signal ...
    EXPECT_LT (gains[4], 1.0f);
    EXPECT_NEAR (outs[9], 0.1f * gains[9], 1e-6f);
    // ... so the peak leaves the ring already turned down.
    EXPECT_NEAR (outs[10], 3.0f * gains[10], 1e-6f);
    // This asks only for a reduction under way: holding 3.0 at the threshold would take a gain of
    // about 0.327.
    EXPECT_LT (gains[10], 0.8f);
    for (size_t n = 1; n < 20; ++n)
        EXPECT_LE (gains[n], gains[n - 1]);
}

TEST (LookaheadLimiter, SilenceNeverLimitsAndResetRestores)
{
    LookaheadLimiter limiter;
    limiter.reset();
    float out = 1.0f;
    for (int n = 0; n < 20; ++n)
    {
        EXPECT_EQ (limiter.processSample (0.0f, out), 1.0f);
        EXPECT_EQ (out, 0.0f);
    }
    for (int n = 0; n < 50; ++n)
        limiter.processSample (5.0f, out);
    limiter.reset();
    EXPECT_EQ (limiter.gain, 1.0f);
    EXPECT_EQ (limiter.envelope, 0.0f);
    EXPECT_EQ (limiter.ringIndex, 0);
    // Silence at unity gain would let through any 5.0 left in the ring, so a zero output shows
    // that the ring was cleared too.
    EXPECT_EQ (limiter.processSample (0.0f, out), 1.0f);
    EXPECT_EQ (out, 0.0f);
    EXPECT_EQ (limiter.threshold, 0.98f);
}
