#pragma once

#include "engine/dsp/ButterworthLowpass16.h"

// 16th-order Butterworth low-pass with its -3 dB point at a quarter of its own
// sample rate. The drive stage runs it at twice the model rate around its
// clipper, so the corner lies at the model's Nyquist frequency.
struct HalfbandFilter : Lowpass16Recursion
{
    // Designs the coefficients and clears the histories. Not for the audio thread.
    // tan(pi / 4) is exactly 1: passing it directly keeps the odd-order
    // denominator terms exactly zero instead of rounding residues.
    void init() { design (1.0); }

    // Outputs of magnitude up to 1e-6 come out as exactly 0, so that a decaying
    // tail never feeds denormal values into the clipper. The recursion keeps
    // the unflushed value.
    double processSample (double x)
    {
        const double* inputs = pastInputs();
        const double* outputs = pastOutputs();
        double y = b0 * x;
        for (int k = 0; k < order; ++k)
            y += b[k] * inputs[k] - a[k] * outputs[k];

        push (x, y);
        return (y > flushLevel || y < -flushLevel) ? y : 0.0;
    }

    static constexpr double flushLevel = 0.000001;
};
