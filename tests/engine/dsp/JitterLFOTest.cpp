/*
 * Follows a sine oscillator whose rate is redrawn at each cycle's end from a chaotic state.
 * prepare takes the sample period and must come before start, which sets the nominal rate and
 * restarts the phase but leaves the chaotic state alone. The tests use a change of chaosState as
 * the sign that a cycle has ended, and counter as the number of samples since the last start or
 * redraw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dsp/JitterLFO.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

JitterLFO preparedLfo (double sampleRate, double rate)
{
    JitterLFO lfo;
    lfo.prepare (1.0 / sampleRate);
    lfo.start (rate);
    return lfo;
}
}

TEST (JitterLFO, FirstCycleIsSineOfNominalRate)
{
    const double dt = 1.0 / 44100.0;
    const double rate = 5.5;
    JitterLFO lfo = preparedLfo (44100.0, rate);
    const double omega = 2.0 * pi * dt * rate;
    const int cycle = static_cast<int> (1.0 / (dt * rate));
    // One cycle is 44100 / 5.5, about 8018 samples. Stopping two short keeps the loop clear of the
    // crossing, where the rate would change.
    for (int n = 0; n < cycle - 2; ++n)
        ASSERT_NEAR (lfo.nextSample(), std::sin (n * omega), 1e-9) << "sample " << n;
    EXPECT_DOUBLE_EQ (lfo.chaosState, 0.1);
}

TEST (JitterLFO, NoRedrawDuringFirstTwoSamplesAfterStart)
{
    // Right after a start the oscillator sits just below zero and its first
    // output is (nearly) zero: that must not count as a crossing.
    JitterLFO lfo;
    lfo.prepare (1.0 / 48000.0);
    // Sweeps the rate in steps of 13 %, since the distance of the first output from zero depends
    // on the step size.
    for (double rate = 0.1; rate < 40.0; rate *= 1.13)
    {
        const double before = lfo.chaosState;
        lfo.start (rate);
        lfo.nextSample();
        lfo.nextSample();
        ASSERT_EQ (lfo.chaosState, before) << "rate " << rate;
        ASSERT_EQ (lfo.counter, 2);
    }
}

TEST (JitterLFO, CycleLengthsWanderWithinThreeAndAHalfPercent)
{
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        const double rate = 6.0;
        JitterLFO lfo = preparedLfo (sampleRate, rate);
        const double nominal = sampleRate / rate;
        std::vector<int> cycleLengths;
        int sinceCrossing = 0;
        double previousChaos = lfo.chaosState;
        for (int i = 0; i < static_cast<int> (nominal * 60); ++i)
        {
            const double v = lfo.nextSample();
            ASSERT_LE (std::abs (v), 1.0 + 1e-9);
            ++sinceCrossing;
            // The redraw happens inside nextSample, so the state differs right after the sample
            // that ends a cycle. That sample is exactly 0.
            if (lfo.chaosState != previousChaos)
            {
                EXPECT_EQ (v, 0.0);
                EXPECT_EQ (lfo.counter, 0);
                cycleLengths.push_back (sinceCrossing);
                sinceCrossing = 0;
                previousChaos = lfo.chaosState;
                EXPECT_GT (lfo.chaosState, 0.0);
                EXPECT_LT (lfo.chaosState, 1.0);
                // After the crossing the new cycle starts at sin(0), then sin(w).
                EXPECT_NEAR (lfo.nextSample(), 0.0, 1e-12);
                EXPECT_NEAR (lfo.nextSample(), std::sin (lfo.omega), 1e-12);
                // The two samples taken above already belong to the new cycle; without this each
                // length would come out two short.
                sinceCrossing += 2;
            }
        }
        ASSERT_GT (cycleLengths.size(), 50u);
        int shortest = cycleLengths[0], longest = cycleLengths[0];
        for (const int length : cycleLengths)
        {
            // The rate varies by a factor of 0.965 to 1.035. At 44.1 kHz the nominal 7350 samples
            // thus become about 7101 to 7617, with two samples of slack for whole-sample
            // crossings.
            EXPECT_GE (length, nominal / 1.035 - 2.0);
            EXPECT_LE (length, nominal / 0.965 + 2.0);
            shortest = std::min (shortest, length);
            longest = std::max (longest, length);
        }
        // The chaotic redraw really changes the rate from cycle to cycle.
        EXPECT_GT (longest - shortest, nominal * 0.03);
    }
}

TEST (JitterLFO, ChaosStateCarriesOverRestarts)
{
    JitterLFO lfo = preparedLfo (48000.0, 20.0);
    // One second at 20 Hz holds about 20 cycles, enough redraws to move the state off its initial
    // 0.1.
    for (int i = 0; i < 48000; ++i)
        lfo.nextSample();
    const double state = lfo.chaosState;
    EXPECT_NE (state, 0.1);
    lfo.start (3.0);
    EXPECT_EQ (lfo.chaosState, state);
    // start goes back to the exact nominal rate, dropping the deviation of the last redraw, while
    // the chaotic sequence continues.
    EXPECT_NEAR (lfo.omega, 2.0 * pi * 3.0 / 48000.0, 1e-15);
    EXPECT_NEAR (lfo.nextSample(), 0.0, 1e-12);
}
