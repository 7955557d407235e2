#include "engine/dsp/PulseGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double shortestDuration = 0.0005;
// The span between the longest (5 ms) and the shortest pulse, evaluated in
// double precision: its rounding keeps 5 ms at 44.1 kHz at 220 samples.
constexpr double durationSpan = 0.005 - shortestDuration;
}

void PulseGenerator::start (double hardness)
{
    // NaN falls to the softest pulse rather than an undefined length.
    const double h = std::isnan (hardness) ? 0.0 : std::clamp (hardness, 0.0, 1.0);
    duration = (1.0 - h) * durationSpan + shortestDuration;

    const double samples = std::floor (duration * fs);
    // An unset or absurd rate must not yield an empty or endless pulse.
    length = (samples >= 1.0 && samples < 1.0e6) ? static_cast<int32_t> (samples) : 1;
    counter = 0;

    double omega = 2.0 * pi / length;
    if (halfCosine)
        omega *= 0.5;
    a = 2.0 * std::cos (omega);
    y = 0.0;
    y1 = std::sin (pi * 0.5 - omega);
    y2 = std::sin (pi * 0.5 - 2.0 * omega);
    active = true;
}
