/*
 * Runs a linear attack, decay, sustain and release envelope tick by tick and checks stage lengths,
 * levels and flags. Each test takes a freshly reset envelope, calls start, ticks it and, where the
 * case needs it, calls release. A stage is measured by watching its flag, so its duration is a
 * count of ticks to compare with seconds times sample rate. Attack and decay are not clamped at
 * their end levels, and the expected values allow for that overshoot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/LinearADSR.h"

namespace
{
LinearADSR preparedEnvelope (double sampleRate)
{
    LinearADSR envelope;
    envelope.prepare (1.0 / sampleRate);
    envelope.reset();
    return envelope;
}

// Ticks until the predicate turns false; returns the number of ticks.
template <typename Predicate>
int ticksWhile (LinearADSR& envelope, Predicate predicate, int limit = 10000000)
{
    // The predicate is tested before each tick, so a stage that is already off counts 0. The limit
    // ends the loop if a flag never clears, so the duration check fails instead of the test
    // hanging.
    int ticks = 0;
    while (predicate() && ticks < limit)
    {
        envelope.tick();
        ++ticks;
    }
    return ticks;
}
}

TEST (LinearADSR, StageDurationsFollowTheirTimes)
{
    struct Case
    {
        double attack, decay, sustain, release;
    };
    const Case cases[] = {
        { 0.05, 0.2, 0.0, 0.3 },
        { 0.05, 0.2, 0.1, 0.3 },
        { 0.5, 1.0, 0.4, 2.0 },
        { 0.0, -1.0, 0.7, 0.0 }, // times below 10 ms act as 10 ms
    };
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "rate " << sampleRate << " attack " << c.attack << " sustain " << c.sustain);
            LinearADSR envelope = preparedEnvelope (sampleRate);
            envelope.start (c.attack, c.decay, c.sustain, c.release);

            const int attackTicks = ticksWhile (envelope, [&] { return envelope.attacking; });
            // Rounding in the summed steps can shift the tick that passes 1, hence the slack of
            // 1.5. At 48 kHz an attack of 0.05 s is 2400 samples, and 0.0 s acts as 0.01 s, or
            // 480.
            EXPECT_NEAR (attackTicks, std::max (0.01, c.attack) * sampleRate, 1.5);
            EXPECT_GT (envelope.level, 1.0);
            EXPECT_LT (envelope.level, 1.0 + envelope.attackRate);

            // The decay covers 1 -> sustain in its full time, whatever the
            // sustain; it starts from where the attack overshot 1.
            const double decayStart = envelope.level;
            const int decayTicks = ticksWhile (envelope, [&] { return envelope.decaying; });
            const double decaySamples = std::max (0.01, c.decay) * sampleRate;
            EXPECT_NEAR (decayTicks, decaySamples * (decayStart - c.sustain) / (1.0 - c.sustain), 1.5);
            EXPECT_LT (envelope.level, c.sustain);
            // decayRate is negative, so this bounds the undershoot to less than one step below the
            // sustain level.
            EXPECT_GT (envelope.level, c.sustain + envelope.decayRate);

            // Sustain holds while no stage runs.
            const double held = envelope.level;
            for (int i = 0; i < 1000; ++i)
                EXPECT_EQ (envelope.tick(), held);

            envelope.release();
            if (c.sustain == 0.0)
            {
                // The decay ended a fraction of a step below 0: nothing to release.
                EXPECT_FALSE (envelope.releasing);
                EXPECT_EQ (envelope.level, 0.0);
                continue;
            }
            const int releaseTicks = ticksWhile (envelope, [&] { return envelope.releasing; });
            EXPECT_NEAR (releaseTicks, std::max (0.01, c.release) * sampleRate, 1.5);
            EXPECT_EQ (envelope.level, 0.0);
            EXPECT_FALSE (envelope.attacking || envelope.decaying || envelope.releasing);
        }
    }
}

TEST (LinearADSR, FullSustainNeverDecays)
{
    LinearADSR envelope = preparedEnvelope (48000.0);
    envelope.start (0.01, 0.5, 1.0, 0.1);
    for (int i = 0; i < 48000; ++i)
        envelope.tick();
    // With sustain at 1 there is no distance to decay, so the level stays where the attack
    // overshot, up to one step above 1.
    EXPECT_FALSE (envelope.decaying);
    EXPECT_GT (envelope.level, 1.0);
    EXPECT_LT (envelope.level, 1.0 + envelope.attackRate);
}

TEST (LinearADSR, ReleaseFromAnyLevelTakesTheReleaseTime)
{
    // All three stops fall inside the 4410-tick attack, at levels of about 0.002, 0.045 and 0.45.
    // Each release must still take 11025 ticks, so its step has to be derived from the level at
    // the moment of release.
    for (const double stopAfter : { 10.0, 200.0, 2000.0 })
    {
        LinearADSR envelope = preparedEnvelope (44100.0);
        envelope.start (0.1, 0.1, 0.5, 0.25);
        for (int i = 0; i < static_cast<int> (stopAfter); ++i)
            envelope.tick();
        envelope.release();
        EXPECT_FALSE (envelope.attacking);
        const int ticks = ticksWhile (envelope, [&] { return envelope.releasing; });
        EXPECT_NEAR (ticks, 0.25 * 44100.0, 1.5) << "released after " << stopAfter;
        EXPECT_EQ (envelope.level, 0.0);
    }
}

TEST (LinearADSR, ReleaseAtZeroEndsAtOnce)
{
    LinearADSR envelope = preparedEnvelope (48000.0);
    envelope.start (0.1, 0.1, 0.5, 1.0);
    envelope.release();
    EXPECT_FALSE (envelope.releasing || envelope.attacking || envelope.decaying);
    EXPECT_EQ (envelope.level, 0.0);
    EXPECT_EQ (envelope.tick(), 0.0);
}

TEST (LinearADSR, RetriggerContinuesFromCurrentLevel)
{
    LinearADSR envelope = preparedEnvelope (48000.0);
    envelope.start (0.01, 0.1, 0.5, 0.5);
    for (int i = 0; i < 2000; ++i)
        envelope.tick();
    envelope.release();
    for (int i = 0; i < 4800; ++i)
        envelope.tick();
    const double level = envelope.level;
    ASSERT_GT (level, 0.0);
    envelope.start (0.1, 0.1, 0.5, 0.5);
    EXPECT_FALSE (envelope.releasing);
    // The attack step is 1 / (0.1 * 48000) whatever the starting level, so a retrigger from above
    // 0 reaches 1 in less than the attack time.
    EXPECT_NEAR (envelope.tick(), level + 1.0 / 4800.0, 1e-12);
}
