/*
 * Checks the low-pass used for interpolation at the host rate: its coefficients, its measured
 * response and its restart after clear. init fills in the design without being told a rate, so the
 * corner is a fixed fraction of whatever rate the filter runs at. Samples go in and out as float.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/InterpolationFilter.h"
#include "support/FrequencyResponse.h"

TEST (InterpolationFilter, CoefficientsMatchThePrintedDesignValues)
{
    InterpolationFilter filter;
    filter.init();
    EXPECT_NEAR (filter.b0 / 2.229190766075972e-7, 1.0, 1e-10);
    EXPECT_NEAR (filter.a[0] / -5.99246813889646, 1.0, 1e-12);
    EXPECT_NEAR (filter.a[15] / 2.5216117861872e-5, 1.0, 1e-10);
    double binomial = 1.0;
    for (int k = 1; k <= 16; ++k)
    {
        // Steps to C(16, k), 16 and then 120; b[k - 1] holds the term for k because b0 is stored
        // apart.
        binomial = binomial * (16 - k + 1) / k;
        EXPECT_NEAR (filter.b[k - 1] / (filter.b0 * binomial), 1.0, 1e-14) << "b" << k;
    }
}

TEST (InterpolationFilter, ResponseHasUnityDcAndMinus3DbAtFiveThirtySecondsOfTheRate)
{
    for (const double hostRate : { 88200.0, 96000.0 })
    {
        InterpolationFilter filter;
        filter.init();
        // Measured in float, the precision of its ends.
        const auto response = testsupport::impulseResponse (
            [&] (double x) { return (double) filter.processSample ((float) x); }, 8000);
        // Both rates give the same fraction: 13781.25 / 88200 = 15000 / 96000 = 0.15625, which is
        // 5/32.
        const double corner = (hostRate == 88200.0 ? 13781.25 : 15000.0) / hostRate;
        EXPECT_NEAR (testsupport::magnitudeAt (response, 0.0), 1.0, 1e-5);
        EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (response, corner)), -3.0103, 0.001);
        // The zero-stuffed images sit above a quarter of the host rate.
        EXPECT_LT (testsupport::toDb (testsupport::magnitudeAt (response, 0.25)), -80.0);
        // Stable: the response has died away.
        double tail = 0.0;
        // Only the last 200 samples are searched, long after the impulse, where a stable response
        // has faded.
        for (size_t n = response.size() - 200; n < response.size(); ++n)
            tail = std::max (tail, std::abs (response[n]));
        EXPECT_LT (tail, 1e-9);
    }
}

TEST (InterpolationFilter, ClearRestartsFromSilence)
{
    InterpolationFilter filter, fresh;
    filter.init();
    fresh.init();
    for (int n = 0; n < 100; ++n)
        filter.processSample (std::sin (n * 0.3f));
    filter.clear();
    for (int n = 0; n < 200; ++n)
    {
        const float x = std::cos (n * 0.2f);
        // Exact equality: a remainder of the earlier sine in the history would show in the first
        // outputs.
        ASSERT_EQ (filter.processSample (x), fresh.processSample (x));
    }
}
