#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/dsp/TempoDelay.h"

namespace
{
// The line is large: keep it off the test's stack.
std::unique_ptr<TempoDelay> preparedDelay (double sampleRate, double bpm, int division)
{
    auto delay = std::make_unique<TempoDelay>();
    delay->prepare (sampleRate);
    delay->setNoteDivision (division);
    delay->setBpm (bpm);
    return delay;
}

// The low-pass of the feedback path on its own.
struct ReferenceLowPass
{
    double coefficient, state = 0.0;
    double process (double s)
    {
        const double w = s - coefficient * state;
        const double lp = (w * coefficient + state + s) * 0.5;
        state = w;
        return lp;
    }
};
}

TEST (TempoDelay, LengthFromTempoAndDivision)
{
    struct Case
    {
        double sampleRate, bpm;
        int division;
        float samples;
    };
    const Case cases[] = {
        { 44100.0, 120.0, 1, 22050.0f }, { 44100.0, 120.0, 2, 11025.0f },
        { 44100.0, 120.0, 3, 7350.0f },  { 44100.0, 120.0, 4, 5512.5f },
        { 48000.0, 120.0, 1, 24000.0f }, { 48000.0, 120.0, 4, 6000.0f },
        // Tempos below 60 count as 60: the longest delay is one second.
        { 44100.0, 30.0, 1, 44100.0f },  { 48000.0, 0.0, 1, 48000.0f },
        { 48000.0, 160.0, 2, 9000.0f },
        // Divisions outside 1..4 are taken as the nearest of them.
        { 44100.0, 120.0, 0, 22050.0f }, { 44100.0, 120.0, 9, 5512.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.sampleRate << " bpm " << c.bpm << " division " << c.division);
        auto delay = preparedDelay (c.sampleRate, c.bpm, c.division);
        EXPECT_NEAR (delay->delaySamples, c.samples, c.samples * 1e-6f);
        // The read position stands the delay behind the write, inside the line.
        float behind = static_cast<float> (delay->writeIndex) - delay->readPosition;
        if (behind < 0.0f)
            behind += TempoDelay::lineLength;
        EXPECT_NEAR (behind, delay->delaySamples, 0.01f);
        EXPECT_GE (delay->readPosition, 0.0f);
        EXPECT_LE (delay->readPosition, static_cast<float> (TempoDelay::lineLength));
    }
}

TEST (TempoDelay, EchoArrivesOneSampleAfterTheDelayLength)
{
    auto delay = preparedDelay (44100.0, 120.0, 4); // 5512.5 samples
    delay->feedback = 0.0;
    delay->sendLevel = 1.0;
    const int arrival = 5513; // floor of the length plus the one-sample lag
    double echoSum = 0.0;
    for (int n = 0; n < 12000; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        const double echo = delay->processSample (x) - x;
        if (n <= arrival - 1)
            ASSERT_EQ (echo, 0.0) << "sample " << n;
        echoSum += echo;
    }
    // The fractional half sample and the low-pass only spread the echo.
    EXPECT_NEAR (echoSum, 1.0, 1e-3);
}

TEST (TempoDelay, RepeatsDecayByTheFeedback)
{
    auto delay = preparedDelay (48000.0, 120.0, 4); // 6000 samples
    delay->feedback = 0.5;
    delay->sendLevel = 1.0;
    std::vector<double> repeatEnergy (4, 0.0);
    for (int n = 0; n < 4 * 6001; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        const double echo = delay->processSample (x) - x;
        repeatEnergy[(size_t) (n / 6001)] += echo;
    }
    EXPECT_NEAR (repeatEnergy[1], 1.0, 0.01);
    EXPECT_NEAR (repeatEnergy[2], 0.5, 0.01);
    EXPECT_NEAR (repeatEnergy[3], 0.25, 0.01);
}

TEST (TempoDelay, ReadAtTheVeryEndOfTheLineStaysInsideAndSoundsTheSame)
{
    // At 120 bpm the whole-sample read position regularly lands exactly on
    // the end of the line. Compare more than two full wraps against an ideal
    // integer delay of length + 1 samples feeding the same low-pass.
    auto delay = preparedDelay (44100.0, 120.0, 1); // 22050 samples
    delay->feedback = 0.6;
    delay->sendLevel = 0.8;
    ReferenceLowPass lowPass { delay->filterCoefficient };
    std::vector<float> written;
    const int lag = 22050 + 1;
    bool sawLineEnd = false;
    for (int n = 0; n < 3 * TempoDelay::lineLength; ++n)
    {
        sawLineEnd = sawLineEnd || delay->readPosition == static_cast<float> (TempoDelay::lineLength);
        const double x = std::sin (n * 0.01) * (n % 5000 < 2500 ? 1.0 : 0.0);
        const float echo = n >= lag ? written[(size_t) (n - lag)] : 0.0f;
        const double lp = lowPass.process (echo);
        written.push_back (static_cast<float> (x * 0.8 + lp * 0.6));
        ASSERT_EQ (delay->processSample (x), lp + x) << "sample " << n;
    }
    EXPECT_TRUE (sawLineEnd);
}

TEST (TempoDelay, TempoChangeMovesOnlyTheReadPosition)
{
    auto delay = preparedDelay (48000.0, 100.0, 2);
    for (int n = 0; n < 1234; ++n)
        delay->processSample (0.1);
    const int32_t writeIndex = delay->writeIndex;
    delay->setBpm (150.0);
    EXPECT_EQ (delay->writeIndex, writeIndex);
    EXPECT_EQ (delay->bpm, 150.0);
    EXPECT_NEAR (delay->delaySamples, 9600.0f, 0.01f);

    delay->reset();
    EXPECT_EQ (delay->filterState, 0.0);
    EXPECT_EQ (delay->writeIndex, writeIndex);
    for (const float v : delay->buffer)
        ASSERT_EQ (v, 0.0f);
}

TEST (TempoDelay, FeedbackFilterIsA2kHzLowPass)
{
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        auto delay = preparedDelay (sampleRate, 120.0, 1);
        const double t = std::tan (TempoDelay::pi * 2000.0 / sampleRate);
        EXPECT_DOUBLE_EQ (delay->filterCoefficient, (t - 1.0) / (t + 1.0));
        EXPECT_EQ (delay->fs, static_cast<float> (sampleRate));

        // DC passes, Nyquist is blocked, 2 kHz is at -3 dB.
        ReferenceLowPass lowPass { delay->filterCoefficient };
        auto steadyPeak = [&] (double frequency) {
            ReferenceLowPass filter { delay->filterCoefficient };
            double peak = 0.0;
            for (int n = 0; n < 20000; ++n)
            {
                const double y = filter.process (std::cos (2.0 * TempoDelay::pi * frequency * n / sampleRate));
                if (n > 10000)
                    peak = std::max (peak, std::abs (y));
            }
            return peak;
        };
        EXPECT_NEAR (steadyPeak (0.0), 1.0, 1e-9);
        EXPECT_NEAR (steadyPeak (2000.0), std::sqrt (0.5), 2e-3);
        EXPECT_LT (steadyPeak (sampleRate / 2.0), 1e-9);
    }
}
