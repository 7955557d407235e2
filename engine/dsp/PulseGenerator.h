#pragma once

#include <cstdint>

// Short raised-cosine push that excites the string, bar and striker models.
// A recursive oscillator (one multiply, one subtract per sample) produces
// cos(n w); the output is (1 - cos(n w)) / 2 for n = 0..length-1. With
// halfCosine set the pulse covers half a cycle (a smooth rise towards 1),
// otherwise a whole cycle (a Hann pulse).
struct PulseGenerator
{
    // Model sample rate in Hz, written by the engine's preparation.
    void prepare (double sampleRate) { fs = sampleRate; }

    // Ends any running pulse; settings stay.
    void reset()
    {
        y = y1 = y2 = 0.0;
        counter = 0;
        active = false;
    }

    // Starts a new pulse, cutting off any running one. Hardness 0 gives a
    // 5 ms pulse, hardness 1 a 0.5 ms one.
    void start (double hardness);

    double nextSample()
    {
        if (! active)
            return 0.0;

        ++counter;
        const double v = a * y1 - y2;
        y2 = y1;
        y = y1 = v;

        if (counter >= length)
        {
            active = false;
            counter = 0;
        }
        return (1.0 - v) * 0.5;
    }

    double y = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double a = 0.0;            // 2 cos w
    double fs = 48000.0;
    double duration = 0.0;     // seconds
    int32_t length = 0;        // samples
    int32_t counter = 0;       // samples produced so far
    bool active = false;
    bool halfCosine = true;
};
