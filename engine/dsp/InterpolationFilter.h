#pragma once

#include "engine/dsp/ButterworthLowpass16.h"

// 16th-order Butterworth low-pass with its -3 dB point at 5/32 of its sample
// rate (13,781.25 Hz at 88.2 kHz, 15 kHz at 96 kHz). At half model rate each
// output channel is zero-stuffed to the host rate and smoothed by it. The
// recursion runs in double precision; only its ends are single precision.
// The engine runs the four channels' filters as one InterpolationBank; this
// filter designs their coefficients and gives the bits each of them must have.
struct InterpolationFilter : Lowpass16Recursion
{
    static constexpr double cutoffFraction = 5.0 / 32.0;

    // Designs the coefficients and clears the histories. Not for the audio thread.
    void init() { design (prewarpCutoff (cutoffFraction)); }

    float processSample (float x)
    {
        const double input = x;
        const double* inputs = pastInputs();
        const double* outputs = pastOutputs();
        double feedForward = b0 * input;
        double feedBack = 0.0;
        for (int k = 0; k < order; ++k)
        {
            feedForward += b[k] * inputs[k];
            feedBack += a[k] * outputs[k];
        }
        const double y = feedForward - feedBack;

        push (input, y);
        return static_cast<float> (y);
    }
};
