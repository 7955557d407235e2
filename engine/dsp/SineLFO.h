#pragma once

#include <cmath>

// Plain sine LFO of the gate, driven by a phase accumulator.
struct SineLFO
{
    static constexpr double twoPi = 6.28318530717958647692;

    // Model time step in seconds.
    void prepare (double timeStep) { dt = timeStep; }

    // Rate in Hz.
    void setRate (double rateHz) { increment = rateHz * twoPi * dt; }

    // Phase as a fraction 0..1 of the period.
    void setPhaseFraction (double fraction) { phase = fraction * period; }

    double nextSample()
    {
        const double value = std::sin (phase);
        phase += increment;
        if (phase > period)
            phase -= period;
        return value;
    }

    double dt = 1.0 / 48000.0;
    double period = twoPi;
    double phase = 0.0;
    double increment = 0.0;
};
