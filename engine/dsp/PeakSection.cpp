#include "engine/dsp/PeakSection.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
// tan(0.015 pi): the bandwidth, 0.015 of the sample rate.
const double bandwidthTan = std::tan (0.015 * pi);
}

void setMidPeak (PeakSection& section, double frequency, double gainDb)
{
    const double V = std::pow (10.0, gainDb * 0.05);
    section.K = V - 1.0;
    // A boost and a cut need different allpass poles for a symmetric response.
    section.ac = gainDb > 0.0 ? (bandwidthTan - 1.0) / (bandwidthTan + 1.0)
                              : (bandwidthTan - V) / (bandwidthTan + V);
    section.d = -std::cos (2.0 * pi * frequency * section.dt);
}
