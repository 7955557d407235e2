/*
 * Checks the fixed quarter-rate low-pass in three ways: its coefficients, its measured frequency
 * response, and its handling of very small outputs. init must come first, since it fills in the
 * design; clear empties only the history, so the filter can run on without another init. Outputs
 * at or below 0.000001 in magnitude are returned as zero, and the tests scale their signals around
 * that level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/HalfbandFilter.h"
#include "support/FrequencyResponse.h"

namespace
{
// The arrays start at the first delayed term: a[0] is a1 and a[15] is a16. b0 is held apart, so -1
// stands for it here.
double coefficient (const HalfbandFilter& filter, int aIndex) { return aIndex < 0 ? filter.b0 : filter.a[aIndex]; }
}

TEST (HalfbandFilter, CoefficientsMatchThePrintedDesignValues)
{
    HalfbandFilter filter;
    filter.init();
    // The printed design values (15 significant digits); the rest follow from
    // the design. The printed a16 differs from the exact design by 2e-11.
    struct Case
    {
        int aIndex; // -1 for b0
        double value;
    };
    const Case printed[] = { { -1, 8.80046409745677e-5 }, { 1, 2.16964477543704 }, { 15, 1.54896336661535e-8 } };
    for (const auto& c : printed)
        EXPECT_NEAR (coefficient (filter, c.aIndex) / c.value, 1.0, 1e-10) << "index " << c.aIndex;

    double binomial = 1.0;
    for (int k = 1; k <= 16; ++k)
    {
        // Steps to C(16, k): 16 at k = 1, then 16 * 15 / 2 = 120 at k = 2. Here b[k - 1] belongs
        // to k, as b0 is not in the array.
        binomial = binomial * (16 - k + 1) / k;
        EXPECT_NEAR (filter.b[k - 1] / (8.80046409745677e-5 * binomial), 1.0, 1e-13) << "b" << k;
        if (k % 2 == 1)
            EXPECT_EQ (filter.a[k - 1], 0.0) << "a" << k;
    }
}

TEST (HalfbandFilter, ResponseHasUnityDcAndMinus3DbAtQuarterRate)
{
    HalfbandFilter filter;
    filter.init();
    // A tall impulse keeps the whole response above the flush level.
    const auto response = testsupport::impulseResponse ([&] (double x) { return filter.processSample (x); }, 3000, 1.0e6);
    EXPECT_NEAR (testsupport::magnitudeAt (response, 0.0), 1.0, 1e-9);
    EXPECT_NEAR (testsupport::toDb (testsupport::magnitudeAt (response, 0.25)), -3.0103, 0.001);
    EXPECT_LT (testsupport::toDb (testsupport::magnitudeAt (response, 0.35)), -80.0);
    EXPECT_GT (testsupport::magnitudeAt (response, 0.2), 0.999);
}

TEST (HalfbandFilter, FlushesTinyOutputsButKeepsTheirHistory)
{
    // The filter is linear, so a copy fed the signal a million times louder
    // gives the unflushed outputs.
    HalfbandFilter filter, loud;
    filter.init();
    loud.init();
    int flushed = 0, passed = 0;
    for (int n = 0; n < 4000; ++n)
    {
        // The sine peaks at 1.5e-6, so it keeps crossing the flush level and gives outputs on both
        // sides of it. The single larger sample at 2000 adds a burst.
        const double x = 1.5e-6 * std::sin (n * 0.05) + (n == 2000 ? 1.0e-5 : 0.0);
        const double reference = loud.processSample (x * 1.0e6) * 1.0e-6;
        const double y = filter.processSample (x);
        // Outputs within a billionth of the flush level are left unchecked, as rounding may put
        // the two filters on different sides of it.
        if (std::abs (reference) <= 0.000001 * (1.0 - 1e-9))
        {
            ASSERT_EQ (y, 0.0) << "sample " << n;
            ++flushed;
        }
        else if (std::abs (reference) > 0.000001 * (1.0 + 1e-9))
        {
            // This holds only if the history keeps the unflushed values; feeding the zeros back
            // would pull later outputs away from the reference.
            ASSERT_NEAR (y, reference, 1e-15) << "sample " << n;
            ++passed;
        }
    }
    // Both branches must have been taken often, or the comparisons above would prove little.
    EXPECT_GT (flushed, 100);
    EXPECT_GT (passed, 100);
}

TEST (HalfbandFilter, ClearRestartsFromSilence)
{
    HalfbandFilter filter;
    filter.init();
    for (int n = 0; n < 100; ++n)
        filter.processSample (std::sin (n * 0.3));
    filter.clear();
    HalfbandFilter fresh;
    fresh.init();
    for (int n = 0; n < 200; ++n)
    {
        // A different signal from the one before the clear; any history left over would break the
        // exact equality with a fresh filter.
        const double x = std::cos (n * 0.2);
        ASSERT_EQ (filter.processSample (x), fresh.processSample (x));
    }
}
