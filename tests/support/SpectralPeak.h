#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace testsupport
{
// Frequency of the strongest spectral peak in [low, high], from a
// Hann-windowed DTFT searched coarse to fine (each pass 25 times finer). The
// coarse step must sit inside the window's main lobe (two bins either side).
inline double peakFrequency (const std::vector<double>& signal, double rate, double low, double high,
                             double coarseStep = 0.5)
{
    constexpr double pi = 3.14159265358979323846;
    const size_t length = signal.size();
    std::vector<double> windowed (length);
    for (size_t n = 0; n < length; ++n)
        windowed[n] = signal[n] * (0.5 - 0.5 * std::cos (2.0 * pi * (double) n / (double) (length - 1)));

    auto magnitude = [&] (double frequency)
    {
        // Goertzel recursion: one cosine per frequency.
        const double coefficient = 2.0 * std::cos (2.0 * pi * frequency / rate);
        double s1 = 0.0, s2 = 0.0;
        for (const double x : windowed)
        {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    };

    double from = low, to = high, best = low;
    for (const double step : { coarseStep, coarseStep / 25.0, coarseStep / 625.0 })
    {
        double bestMagnitude = -1.0;
        for (double f = from; f <= to; f += step)
        {
            const double m = magnitude (f);
            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = f;
            }
        }
        from = best - step;
        to = best + step;
    }
    return best;
}

// Cents from `target` of the strongest partial within 70 cents of it; the
// coarse step is a quarter of the window's bin spacing.
inline double centsFrom (const std::vector<double>& signal, double rate, double target)
{
    const double window = (double) signal.size() / rate;
    const double f = peakFrequency (signal, rate, target * 0.96, target * 1.04, 0.25 / window);
    return 1200.0 * std::log2 (f / target);
}

// Amplitude of the component at `hz` in the Hann-windowed stretch of `length`
// samples from `start`. The phase counts from the signal's first sample, so
// stretches of two signals that start together compare directly.
inline double levelAt (const std::vector<double>& signal, int start, int length, double hz, double rate)
{
    constexpr double pi = 3.14159265358979323846;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const int n = start + i;
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * i / (length - 1));
        const double x = signal[(size_t) n] * w;
        const double phase = 2.0 * pi * hz * n / rate;
        re += x * std::cos (phase);
        im += x * std::sin (phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}
// The pitch of the partial near `hz` from moment to moment, in cents from
// it, one value per sample (the first three periods hold the fourth's): the
// signal is turned
// down by `hz` (a complex heterodyne) and averaged twice over one period of
// `hz`, which nulls its harmonics; the phase that average gains over one
// period is the partial's offset from `hz`. Follows a vibrato or a bend
// within about three periods; reads offsets up to half of `hz`.
inline std::vector<double> centsTrack (const std::vector<double>& signal, double rate, double hz)
{
    constexpr double pi = 3.14159265358979323846;
    const int period = std::max (1, (int) std::lround (rate / hz));
    const size_t length = signal.size();
    std::vector<double> re (length), im (length);
    for (size_t n = 0; n < length; ++n)
    {
        const double phase = 2.0 * pi * hz * (double) n / rate;
        re[n] = signal[n] * std::cos (phase);
        im[n] = -signal[n] * std::sin (phase);
    }
    auto average = [period] (std::vector<double>& x)
    {
        std::vector<double> out (x.size(), 0.0);
        double sum = 0.0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            sum += x[n];
            if (n >= (size_t) period)
                sum -= x[n - (size_t) period];
            out[n] = sum / period;
        }
        x.swap (out);
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        average (re);
        average (im);
    }
    std::vector<double> cents (length, 0.0);
    for (size_t n = std::min (length, (size_t) (3 * period)); n < length; ++n)
    {
        const size_t m = n - (size_t) period;
        // z[n] conj(z[m]): its angle is the phase gained over the period.
        const double dr = re[n] * re[m] + im[n] * im[m];
        const double di = im[n] * re[m] - re[n] * im[m];
        const double offset = std::atan2 (di, dr) / (2.0 * pi * period / rate);
        cents[n] = 1200.0 * std::log2 (std::max (hz + offset, 1e-9) / hz);
    }
    for (size_t n = 0; n < std::min (length, (size_t) (3 * period)); ++n)
        cents[n] = length > (size_t) (3 * period) ? cents[(size_t) (3 * period)] : 0.0;
    return cents;
}
}
