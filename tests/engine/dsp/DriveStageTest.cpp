/*
 * Drives the stage sample by sample and checks both its output and its public state. The drive
 * argument selects the path: below 1 the input is returned untouched, from 1 up the clipper runs
 * and is mixed in. A separate idle mechanism lets the engaged stage fall asleep after long silence
 * and wakes it on input. Each stage must be prepared with its sample rate first, because the
 * clipper's time step derives from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/dsp/DriveStage.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

DriveStage preparedStage (double sampleRate)
{
    DriveStage stage;
    stage.prepare (sampleRate);
    return stage;
}

double tone (int n, double frequency, double sampleRate, double amplitude)
{
    return amplitude * std::sin (2.0 * pi * frequency * n / sampleRate);
}
}

TEST (DriveStage, BelowOneIsBypassed)
{
    DriveStage stage = preparedStage (48000.0);
    for (int n = 0; n < 2000; ++n)
    {
        const double x = tone (n, 440.0, 48000.0, 0.7);
        ASSERT_EQ (stage.processSample (x, 0.5), x);
    }
    EXPECT_TRUE (stage.resetDone);
    EXPECT_FALSE (stage.engaged);
}

TEST (DriveStage, DriveOnePassesTheDrySignalWhileTheClipperRuns)
{
    DriveStage stage = preparedStage (44100.0);
    for (int n = 0; n < 2000; ++n)
    {
        // The offset makes the first sample 0.01, above the 0.0001 that wakes the stage, so the
        // clipper runs from sample 0.
        const double x = tone (n, 300.0, 44100.0, 0.5) + 0.01;
        const double y = stage.processSample (x, 1.0);
        // Unlike the bypass, this path rounds the dry signal to single precision, so the expected
        // value takes the same trip through float.
        ASSERT_EQ (y, static_cast<double> (static_cast<float> (x))) << "sample " << n;
    }
    EXPECT_TRUE (stage.engaged);
    EXPECT_NE (stage.clipperState, 0.0);
}

TEST (DriveStage, SmallSignalGainFollowsDriveAndMix)
{
    // mixGain is the expected factor after the clipper. The case at drive 27 lies halfway between
    // 2 and 52: 3 - 1.5 * 25 / 50 = 2.25.
    struct Case
    {
        double drive, mixGain;
    };
    // Mix gain 3 at drive 2 falling to 1.5 at 52 and above.
    const Case cases[] = { { 2.0, 3.0 }, { 27.0, 2.25 }, { 52.0, 1.5 }, { 100.0, 1.5 } };
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "rate " << sampleRate << " drive " << c.drive);
            DriveStage stage = preparedStage (sampleRate);
            const double amplitude = 0.001; // far below the diodes' knee
            double peak = 0.0;
            // A tenth of a second, 4410 samples at 44.1 kHz. The peak is taken from the second
            // half only, so the onset does not count.
            const int length = static_cast<int> (sampleRate * 0.1);
            for (int n = 0; n < length; ++n)
            {
                const double y = stage.processSample (tone (n, 1000.0, sampleRate, amplitude), c.drive);
                if (n > length / 2)
                    peak = std::max (peak, std::abs (y));
            }
            // In the linear region the clipper is a one-pole low-pass with
            // gain g a / (a + kappaD) and its corner at (a + kappaD) / 2 pi.
            const double g = c.drive * 0.01 * 2.5 + 0.3;
            // At drive 100, g is 100 * 0.01 * 2.5 + 0.3 = 2.8; times the mix gain 1.5 this is the
            // 4.2 that the clipping test names. The corner is an angular frequency, hence the 2 pi
            // in the rolloff.
            const double corner = DriveStage::a + DriveStage::kappaD;
            const double rolloff = 1.0 / std::sqrt (1.0 + std::pow (2.0 * pi * 1000.0 / corner, 2.0));
            const double expected = c.mixGain * g * DriveStage::a / corner * rolloff;
            EXPECT_NEAR (peak / amplitude, expected, expected * 0.02);
        }
    }
}

TEST (DriveStage, ClipsLoudSignalsSymmetrically)
{
    // The stage carries state from sample to sample, so the mirrored signal needs a stage of its
    // own. The outputs must be exact negatives, which holds only if every step treats both signs
    // alike.
    DriveStage positive = preparedStage (48000.0), negative = preparedStage (48000.0);
    double peak = 0.0;
    for (int n = 0; n < 9600; ++n)
    {
        const double x = tone (n, 200.0, 48000.0, 1.0) + 0.2 * tone (n, 1300.0, 48000.0, 1.0);
        const double y = positive.processSample (x, 100.0);
        ASSERT_EQ (negative.processSample (-x, 100.0), -y);
        peak = std::max (peak, std::abs (y));
        ASSERT_TRUE (std::isfinite (y));
    }
    // The linear gain would be 4.2; the diodes hold the peak far lower.
    EXPECT_LT (peak, 1.2);
    EXPECT_GT (peak, 0.3);
}

TEST (DriveStage, QuietStageRestsUntilARealInputArrives)
{
    DriveStage stage = preparedStage (48000.0);
    // Just below the wake level of 0.0001: a resting stage answers with exact zero, not with the
    // dry signal.
    EXPECT_EQ (stage.processSample (0.00009, 30.0), 0.0);
    EXPECT_FALSE (stage.engaged);

    for (int n = 0; n < 4800; ++n)
        stage.processSample (tone (n, 500.0, 48000.0, 0.5), 30.0);
    EXPECT_TRUE (stage.engaged);

    // From 0.1 the idle level needs ln(1e-4) / ln(0.9997), about 30,700
    // samples of silence, to fall below 1e-5.
    int silentSamples = 0;
    // The upper limit ends the loop if the stage never goes to rest; the checks below then fail
    // instead of hanging.
    while (stage.engaged && silentSamples < 100000)
    {
        stage.processSample (0.0, 30.0);
        ++silentSamples;
    }
    EXPECT_FALSE (stage.engaged);
    EXPECT_TRUE (stage.resetDone);
    EXPECT_NEAR (silentSamples, 30700, 300);
    EXPECT_EQ (stage.clipperState, 0.0);

    for (const double x : { 0.0, 0.00005, -0.00009999 })
        EXPECT_EQ (stage.processSample (x, 30.0), 0.0);
    EXPECT_FALSE (stage.engaged);
    // The wake level is inclusive and compares magnitudes: -0.00009999 above left the stage
    // asleep, -0.0001 wakes it.
    stage.processSample (-0.0001, 30.0);
    EXPECT_TRUE (stage.engaged);
    // Waking sets the idle level back to 0.1. The tolerance leaves room for one decay step, 0.1 *
    // 0.9997 = 0.09997.
    EXPECT_NEAR (stage.idleLevel, 0.1, 1e-4);
}

TEST (DriveStage, LoudSignalKeepsTheStageAwake)
{
    // Two seconds are 88,200 samples, well beyond the roughly 30,700 after which an idle level
    // that is not refreshed would put the stage to rest.
    DriveStage stage = preparedStage (44100.0);
    for (int n = 0; n < 44100 * 2; ++n)
        stage.processSample (tone (n, 100.0, 44100.0, 0.2), 60.0);
    EXPECT_TRUE (stage.engaged);
    EXPECT_GT (stage.idleLevel, 0.01);
}

TEST (DriveStage, BypassResetsOnceAndPrepareClears)
{
    DriveStage stage = preparedStage (44100.0);
    for (int n = 0; n < 100; ++n)
        stage.processSample (tone (n, 100.0, 44100.0, 0.5), 50.0);
    // resetDone is false while the stage has run since its last reset. One bypassed sample is
    // enough to clear the clipper and set the flag.
    EXPECT_FALSE (stage.resetDone);
    stage.processSample (0.3, 0.0);
    EXPECT_TRUE (stage.resetDone);
    EXPECT_FALSE (stage.engaged);
    EXPECT_EQ (stage.clipperState, 0.0);
    // Half a sample period, as the clipper runs at twice the rate: 2 * 44100 = 88200.
    EXPECT_DOUBLE_EQ (stage.oversampledDt, 1.0 / 88200.0);
    stage.prepare (48000.0);
    EXPECT_DOUBLE_EQ (stage.oversampledDt, 1.0 / 96000.0);
}
