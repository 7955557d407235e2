/*
 * Checks low and high shelf filters by their response at DC, at the corner and at Nyquist, by
 * their transparency at 0 dB, and by what happens to stored samples when the coefficients change.
 * Both setters share one signature, so the same helper and loops can drive either shelf through a
 * function pointer. A section is prepared with the sample period before a setter computes its
 * coefficients.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/dsp/ShelfSection.h"
#include "support/FrequencyResponse.h"

namespace
{
using SetShelf = void (*) (ShelfSection&, double, double);

// A new section for each call means that no earlier signal leaks into the measured response. Its
// 32768 samples, about 0.7 s, leave the tail time to die away before the spectrum is taken.
std::vector<double> shelfResponse (SetShelf set, double sampleRate, double frequency, double gainDb)
{
    ShelfSection section;
    section.prepare (1.0 / sampleRate);
    set (section, frequency, gainDb);
    return testsupport::impulseResponse ([&] (double x) { return section.processSample (x); }, 1 << 15);
}
}

TEST (ShelfSection, ZeroDecibelsPassesTheSignalUnchanged)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (const SetShelf set : { &setLowShelf, &setHighShelf })
    {
        for (const double frequency : { 40.0, 800.0, 12000.0 })
        {
            ShelfSection section;
            section.prepare (1.0 / 44100.0);
            set (section, frequency, 0.0);
            for (int i = 0; i < 2000; ++i)
            {
                const double x = noise (random);
                // The small tolerance allows for rounding, since the signal still runs through the
                // filter's arithmetic at 0 dB.
                ASSERT_NEAR (section.processSample (x), x, 1e-12) << "frequency " << frequency;
            }
        }
    }
}

TEST (ShelfSection, GainsAtDcCornerAndNyquist)
{
    struct Case
    {
        double gainDb, frequency, sampleRate;
    };
    // -20 dB is the wah shelf: -20 dB at DC and -10 dB at its corner.
    const Case cases[] = {
        { -20.0, 400.0, 48000.0 }, { -20.0, 2500.0, 44100.0 }, { -6.0, 150.0, 48000.0 },
        { 6.0, 1000.0, 44100.0 },  { 12.0, 6000.0, 48000.0 },  { -12.0, 9000.0, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gain " << c.gainDb << " frequency " << c.frequency << " rate " << c.sampleRate);
        const double cornerFraction = c.frequency / c.sampleRate;

        const auto low = shelfResponse (&setLowShelf, c.sampleRate, c.frequency, c.gainDb);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (low, 0.0)), c.gainDb, 0.01);
        // The corner is where the shelf reaches half its gain in decibels: a 12 dB shelf at 6000
        // Hz and 48 kHz measures 6 dB at fraction 0.125. The high shelf meets the same value
        // there, with its DC and Nyquist gains swapped.
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (low, cornerFraction)), c.gainDb * 0.5, 0.01);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (low, 0.5)), 0.0, 0.01);

        const auto high = shelfResponse (&setHighShelf, c.sampleRate, c.frequency, c.gainDb);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (high, 0.0)), 0.0, 0.01);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (high, cornerFraction)), c.gainDb * 0.5, 0.01);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (high, 0.5)), c.gainDb, 0.01);
    }
}

TEST (ShelfSection, CoefficientChangeKeepsSignalState)
{
    ShelfSection section;
    section.prepare (1.0 / 48000.0);
    setLowShelf (section, 300.0, 6.0);
    for (int i = 0; i < 100; ++i)
        section.processSample (std::sin (i * 0.1));
    // These copies are compared exactly after the new setting: a setter may replace coefficients
    // but not the stored samples, or retuning during playback would break the signal's continuity.
    // Clearing them is left to reset.
    const double x1 = section.x1, y1 = section.y1;
    setLowShelf (section, 900.0, -3.0);
    EXPECT_EQ (section.x1, x1);
    EXPECT_EQ (section.y1, y1);
    section.reset();
    EXPECT_EQ (section.x1, 0.0);
    EXPECT_EQ (section.y2, 0.0);
}
