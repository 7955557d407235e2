#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Frequency response of a linear processor measured from its impulse
// response: feed one impulse of the given height, collect `length` outputs,
// and evaluate their discrete-time Fourier transform at chosen frequencies.
namespace testsupport
{
template <typename Process>
std::vector<double> impulseResponse (Process&& process, int length, double height = 1.0)
{
    std::vector<double> response;
    response.reserve ((size_t) length);
    for (int n = 0; n < length; ++n)
        response.push_back (process (n == 0 ? height : 0.0) / height);
    return response;
}

// frequencyFraction is f / fs (0..0.5).
inline double magnitudeAt (const std::vector<double>& response, double frequencyFraction)
{
    const double omega = 2.0 * 3.14159265358979323846 * frequencyFraction;
    std::complex<double> sum;
    for (size_t n = 0; n < response.size(); ++n)
        sum += response[n] * std::polar (1.0, -omega * (double) n);
    return std::abs (sum);
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }
}
