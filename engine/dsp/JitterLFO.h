#pragma once

#include <cmath>
#include <cstdint>

// Vibrato sine whose rate wanders from cycle to cycle: at every upward zero
// crossing a logistic map in its chaotic regime draws the next cycle's rate
// within +-3.5 % of the nominal rate. The sine itself is a recursive
// oscillator; sines and cosines are evaluated only at restarts.
struct JitterLFO
{
    // Model time step in seconds, written by the engine's preparation.
    void prepare (double timeStep) { dt = timeStep; }

    // Sets the nominal rate in Hz and restarts at phase 0. The chaotic state
    // carries over, so successive notes get different rates.
    void start (double rateHz);

    // Next value in -1..1.
    double nextSample()
    {
        ++counter;
        const double previous = y1;
        const double v = a * y1 - y2;
        y2 = y1;
        y = y1 = v;

        if (counter >= 3 && previous < 0.0 && v > 0.0)
        {
            chaosState = 3.99999 * (chaosState - chaosState * chaosState);
            restartCycle (2.0 * pi * dt * rate * ((2.0 * chaosState - 1.0) * 3.5 + 100.0) * 0.01);
            return 0.0;
        }
        return v;
    }

    void restartCycle (double phaseIncrement)
    {
        omega = phaseIncrement;
        a = 2.0 * std::cos (omega);
        y = 0.0;
        y1 = std::sin (-omega);
        y2 = std::sin (-2.0 * omega);
        counter = 0;
    }

    double y = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double a = 2.0;                  // 2 cos w
    double dt = 1.0 / 48000.0;
    double omega = 0.0;              // phase increment per sample of this cycle
    static constexpr double pi = 3.14159265358979323846;
    double rate = 0.0;               // nominal rate, Hz
    double chaosState = 0.1;         // logistic map state
    int32_t counter = 0;             // samples since the last restart
};
