#include "engine/dsp/ButterworthLowpass16.h"

#include <cmath>

// The product of eight second-order sections is expanded in extended
// precision: the high-order terms are small differences of large products, and
// the extra bits keep every coefficient correct to the last digit of a double.
ButterworthLowpass16 designButterworthLowpass16 (double prewarpedCutoff)
{
    constexpr int order = ButterworthLowpass16::order;
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double omega = prewarpedCutoff;
    const long double omegaSquared = omega * omega;

    long double denominator[order + 1] = { 1.0L };
    int degree = 0;
    long double gain = 1.0L;

    // The analogue poles of the pair k are the roots of s^2 + 2 sin(phi) w s + w^2
    // with phi = (2k + 1) pi / 32. Under the bilinear transform the section
    // becomes (c0 + c1/z + c2/z^2) / (1 + 1/z)^2.
    for (int pair = 0; pair < order / 2; ++pair)
    {
        const long double damping = std::sin ((2 * pair + 1) * pi / (2 * order));
        const long double c0 = 1.0L + 2.0L * damping * omega + omegaSquared;
        const long double c1 = 2.0L * (omegaSquared - 1.0L);
        const long double c2 = 1.0L - 2.0L * damping * omega + omegaSquared;
        const long double section[3] = { 1.0L, c1 / c0, c2 / c0 };
        gain *= omegaSquared / c0;

        long double product[order + 1] = {};
        for (int i = 0; i <= degree; ++i)
            for (int j = 0; j < 3; ++j)
                product[i + j] += denominator[i] * section[j];
        degree += 2;
        for (int i = 0; i <= degree; ++i)
            denominator[i] = product[i];
    }

    ButterworthLowpass16 result {};
    long double binomial = 1.0L;
    for (int k = 0; k <= order; ++k)
    {
        result.b[k] = static_cast<double> (gain * binomial);
        result.a[k] = static_cast<double> (denominator[k]);
        binomial = binomial * (order - k) / (k + 1);
    }
    return result;
}

double prewarpCutoff (double cutoffFraction)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    return static_cast<double> (std::tan (pi * static_cast<long double> (cutoffFraction)));
}

void Lowpass16Recursion::design (double prewarpedCutoff)
{
    const ButterworthLowpass16 coefficients = designButterworthLowpass16 (prewarpedCutoff);
    b0 = coefficients.b[0];
    for (int k = 0; k < order; ++k)
    {
        b[k] = coefficients.b[k + 1];
        a[k] = coefficients.a[k + 1];
    }
    clear();
}

void Lowpass16Recursion::clear()
{
    for (int i = 0; i < 2 * order; ++i)
        inputHistory[i] = outputHistory[i] = 0.0;
    historyIndex = 0;
}
