#pragma once

#include "engine/dsp/PulseGenerator.h"

#include <cstdint>

// One repeating striker: while its note is held it hits its bar with a short
// raised-cosine pulse once per cycle. A chaotic logistic map stretches or
// shortens each cycle slightly so that several strikers never lock into a
// machine-like grid.
struct Striker
{
    // Model sample rate; full raised-cosine pulses from then on, idle, with
    // the period of the slowest strike rate.
    void prepare (double sampleRate);

    // Stops at once, without finishing the cycle.
    void stop() { active = releasing = false; }

    // Strikes now and keeps striking at the nominal period.
    void strike (double newHardness);

    // Finishes the running cycle, then stops.
    void release()
    {
        if (active)
            releasing = true;
    }

    void setRate (double rateHz);

    // Force of the next sample (0 when idle).
    double nextSample()
    {
        if (! active)
            return 0.0;

        const double force = pulse.nextSample() * amplitude;
        counter += 1;
        if (counter > period + jitter)
        {
            if (releasing)
                active = releasing = false;
            else
                startCycle();
        }
        return force;
    }

    PulseGenerator pulse;
    double fs = 48000.0;
    double hardness = 0.0;          // 0..1
    double chaosState = 0.1;        // logistic map state of the timing jitter
    double jitterDepth = 0.0;       // 0..1
    double amplitude = 1.0;         // force scale of the running pulse
    int32_t counter = 0;            // samples since the current cycle began
    int32_t period = 48000;         // samples of the current cycle before jitter
    int32_t jitter = 0;             // samples added to the current cycle
    int32_t nominalPeriod = 48000;  // floor(fs / rate)
    bool active = false;
    bool releasing = false;

private:
    void startCycle();
    // Harder strikes are shorter and stronger.
    static double amplitudeFor (double h) { return h * 1.9 + 0.02; }
};
