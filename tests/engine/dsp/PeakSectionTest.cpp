/*
 * Checks a peaking filter in two ways: sample by sample on noise at 0 dB, and through the spectrum
 * of its impulse response for boosts and cuts. prepare comes before setMidPeak, which takes no
 * sample rate of its own and must find it in the section.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/dsp/PeakSection.h"
#include "support/FrequencyResponse.h"

TEST (PeakSection, ZeroDecibelsPassesTheSignalUnchanged)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    PeakSection section;
    section.prepare (1.0 / 48000.0);
    setMidPeak (section, 1200.0, 0.0);
    for (int i = 0; i < 2000; ++i)
    {
        const double x = noise (random);
        // Equality is exact here, so at 0 dB the filter may not add even rounding error.
        ASSERT_EQ (section.processSample (x), x);
    }
}

TEST (PeakSection, BoostOrCutAtCentreUnityFarAway)
{
    struct Case
    {
        double gainDb, frequency, sampleRate;
    };
    const Case cases[] = {
        { 12.0, 1000.0, 48000.0 }, { 6.0, 300.0, 44100.0 }, { -6.0, 2500.0, 48000.0 },
        { -15.0, 5000.0, 44100.0 }, { 3.0, 8000.0, 48000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gain " << c.gainDb << " frequency " << c.frequency);
        PeakSection section;
        section.prepare (1.0 / c.sampleRate);
        setMidPeak (section, c.frequency, c.gainDb);
        const auto response = testsupport::impulseResponse ([&] (double x) { return section.processSample (x); }, 1 << 15);
        // magnitudeAt takes frequency as a fraction of the sample rate: 0 is DC, 0.5 is Nyquist,
        // and 1000 Hz at 48 kHz is about 0.0208.
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (response, c.frequency / c.sampleRate)), c.gainDb, 0.05);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (response, 0.0)), 0.0, 0.01);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (response, 0.5)), 0.0, 0.01);
        // Roughly 0.015 of the sample rate wide: two bandwidths away, less than half the gain.
        const double away = (c.frequency + 2.0 * 0.015 * c.sampleRate) / c.sampleRate;
        EXPECT_LT (std::abs (testsupport::toDb (testsupport::magnitudeAt (response, away))), std::abs (c.gainDb) * 0.5);
    }
}
