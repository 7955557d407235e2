/*
 * Designs both shelves from one set of shared terms. Each setter stores its coefficients undivided
 * and puts the common divisor in norm, which processSample() applies once per sample.
 */
#include "engine/dsp/ShelfSection.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtTwo = 1.41421356237309504880;

struct ShelfTerms
{
    double KSquared, A, s;
};

ShelfTerms shelfTerms (const ShelfSection& section, double frequency, double gainDb)
{
    ShelfTerms t;
    // Prewarps the corner so that it lands on frequency after discretisation. It reads section.dt,
    // so prepare() must run before a setter, and frequency must stay below half the sample rate,
    // where the tangent diverges.
    const double K = std::tan (frequency * pi * section.dt);
    t.KSquared = K * K;
    // The square root of the linear gain: the section's gain at its corner.
    t.A = std::sqrt (std::pow (10.0, gainDb * 0.05));
    t.s = sqrtTwo * K * std::sqrt (t.A);
    return t;
}
}

void setLowShelf (ShelfSection& section, double frequency, double gainDb)
{
    const ShelfTerms t = shelfTerms (section, frequency, gainDb);
    const double KSquared = t.KSquared, A = t.A, s = t.s;
    section.norm = 1.0 / (A + s + KSquared);
    section.a1 = 2.0 * (KSquared - A);
    section.a2 = A - s + KSquared;
    // At DC the b terms sum to 4 A^2 K^2 and the divisor side to 4 K^2, leaving A^2: 0.1 at -20
    // dB.
    section.b0 = A * (A * KSquared + s + 1.0);
    section.b1 = 2.0 * A * (A * KSquared - 1.0);
    section.b2 = A * (A * KSquared - s + 1.0);
}

void setHighShelf (ShelfSection& section, double frequency, double gainDb)
{
    const ShelfTerms t = shelfTerms (section, frequency, gainDb);
    const double KSquared = t.KSquared, A = t.A, s = t.s;
    section.norm = 1.0 / (A * KSquared + s + 1.0);
    section.a1 = 2.0 * (A * KSquared - 1.0);
    section.a2 = A * KSquared - s + 1.0;
    section.b0 = A * (A + s + KSquared);
    section.b1 = 2.0 * A * (KSquared - A);
    section.b2 = A * (A - s + KSquared);
}
