/*
 * Checks the 16th-order low-pass coefficients against theory rather than stored numbers.
 * prewarpCutoff turns a cutoff, given as a fraction of the sample rate, into the omega that
 * designButterworthLowpass16 takes. The resulting b and a arrays are then evaluated on the unit
 * circle for their magnitude and run as a recursion for their stability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "engine/dsp/ButterworthLowpass16.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

// Evaluates b(z) / a(z) at z = exp (j 2 pi f), building the powers of 1/z one by one. The
// frequency is a fraction of the sample rate, so 0.5 is the highest one.
std::complex<double> responseAt (const ButterworthLowpass16& filter, double frequencyFraction)
{
    const std::complex<double> zInverse = std::polar (1.0, -2.0 * pi * frequencyFraction);
    std::complex<double> numerator, denominator, power = 1.0;
    for (int k = 0; k <= ButterworthLowpass16::order; ++k)
    {
        numerator += filter.b[k] * power;
        denominator += filter.a[k] * power;
        power *= zInverse;
    }
    return numerator / denominator;
}

// Largest pole magnitude, from the impulse response's decay: a stable filter's
// response dies away, an unstable one grows.
double impulseTail (const ButterworthLowpass16& filter, int length)
{
    // Runs the plain difference equation, which assumes a[0] is 1, and keeps the peak of the last
    // 100 outputs only. The length must be at least 1 for the impulse to fit.
    constexpr int order = ButterworthLowpass16::order;
    std::vector<double> x ((size_t) length, 0.0), y ((size_t) length, 0.0);
    x[0] = 1.0;
    double peak = 0.0;
    for (int n = 0; n < length; ++n)
    {
        double acc = 0.0;
        for (int k = 0; k <= order && k <= n; ++k)
            acc += filter.b[k] * x[(size_t) (n - k)] - (k > 0 ? filter.a[k] * y[(size_t) (n - k)] : 0.0);
        y[(size_t) n] = acc;
        if (n >= length - 100)
            peak = std::max (peak, std::abs (acc));
    }
    return peak;
}
}

TEST (ButterworthLowpass16, MagnitudeIsTheButterworthCurveAtThePrewarpedCorner)
{
    for (const double cutoffFraction : { 0.25, 5.0 / 32.0, 0.1 })
    {
        SCOPED_TRACE (testing::Message() << "cutoff " << cutoffFraction);
        const double omega = prewarpCutoff (cutoffFraction);
        const auto filter = designButterworthLowpass16 (omega);
        EXPECT_EQ (filter.a[0], 1.0);
        // Double rounding of the coefficients alone moves the DC gain by ~1e-9
        // at the lowest corner.
        EXPECT_NEAR (std::abs (responseAt (filter, 0.0)), 1.0, 1e-8);
        EXPECT_NEAR (std::abs (responseAt (filter, cutoffFraction)), std::sqrt (0.5), 1e-9);
        EXPECT_NEAR (std::abs (responseAt (filter, 0.5)), 0.0, 1e-12);
        for (double f = 0.01; f < 0.49; f += 0.037)
        {
            // The bilinear transform maps f to tan (pi f), so at the cutoff the ratio is 1 and the
            // curve gives sqrt (0.5). The exponent 32 is twice the order.
            const double ratio = std::tan (pi * f) / omega;
            const double expected = 1.0 / std::sqrt (1.0 + std::pow (ratio, 32.0));
            EXPECT_NEAR (std::abs (responseAt (filter, f)), expected, 1e-9 + expected * 1e-7) << "at " << f;
        }
        EXPECT_LT (impulseTail (filter, 4000), 1e-12);
    }
}

TEST (ButterworthLowpass16, NumeratorIsBinomialAndQuarterRateHasNoOddPoles)
{
    // Omega 1 is tan (pi / 4), a corner at a quarter of the rate. The poles then lie in pairs of
    // opposite sign, which cancels the odd powers in the denominator.
    const auto halfband = designButterworthLowpass16 (1.0);
    double binomial = 1.0;
    for (int k = 0; k <= 16; ++k)
    {
        EXPECT_NEAR (halfband.b[k], halfband.b[0] * binomial, 1e-15 * binomial);
        // Steps from C(16, k) to C(16, k + 1): 1, then 1 * 16 / 1 = 16, then 16 * 15 / 2 = 120.
        binomial = binomial * (16 - k) / (k + 1);
        if (k % 2 == 1)
            EXPECT_EQ (halfband.a[k], 0.0) << "a" << k;
    }
    EXPECT_DOUBLE_EQ (prewarpCutoff (0.25), 1.0);
}
