#pragma once

#include "engine/ButterworthLowpass16.h"

// 16th-order Butterworth low-pass with its -3 dB point at a quarter of its own
// sample rate. The drive stage runs it at twice the model rate around its
// clipper, so the corner lies at the model's Nyquist frequency.
struct HalfbandFilter
{
    static constexpr int order = ButterworthLowpass16::order;

    // Designs the coefficients and clears the histories. Not for the audio thread.
    void init();

    // Clears the histories only.
    void clear();

    // Outputs of magnitude up to 1e-6 come out as exactly 0, so that a decaying
    // tail never feeds denormal values into the clipper. The recursion keeps
    // the unflushed value.
    double processSample (double x)
    {
        const double* pastInputs = inputHistory + historyIndex;
        const double* pastOutputs = outputHistory + historyIndex;
        double y = b0 * x;
        for (int k = 0; k < order; ++k)
            y += b[k] * pastInputs[k] - a[k] * pastOutputs[k];

        historyIndex = (historyIndex + order - 1) % order;
        inputHistory[historyIndex] = inputHistory[historyIndex + order] = x;
        outputHistory[historyIndex] = outputHistory[historyIndex + order] = y;

        return (y > flushLevel || y < -flushLevel) ? y : 0.0;
    }

    static constexpr double flushLevel = 0.000001;

    double a[order] {};   // a1..a16
    double b[order] {};   // b1..b16
    double b0 = 0.0;
    // Each history is stored twice in a row, so the last 16 values always lie
    // contiguous from historyIndex on (newest first) without shifting.
    double inputHistory[2 * order] {};
    double outputHistory[2 * order] {};
    int historyIndex = 0;
};
