#pragma once

#include "engine/ButterworthLowpass16.h"

// 16th-order Butterworth low-pass with its -3 dB point at 5/32 of its sample
// rate (13,781.25 Hz at 88.2 kHz, 15 kHz at 96 kHz). At half model rate each
// output channel is zero-stuffed to the host rate and smoothed by it. The
// recursion runs in double precision; only its ends are single precision.
struct InterpolationFilter
{
    static constexpr int order = ButterworthLowpass16::order;
    static constexpr double cutoffFraction = 5.0 / 32.0;

    // Designs the coefficients and clears the histories. Not for the audio thread.
    void init();

    // Clears the histories only.
    void clear();

    float processSample (float x)
    {
        const double input = x;
        const double* pastInputs = inputHistory + historyIndex;
        const double* pastOutputs = outputHistory + historyIndex;
        double feedForward = b0 * input;
        double feedBack = 0.0;
        for (int k = 0; k < order; ++k)
        {
            feedForward += b[k] * pastInputs[k];
            feedBack += a[k] * pastOutputs[k];
        }
        const double y = feedForward - feedBack;

        historyIndex = (historyIndex + order - 1) % order;
        inputHistory[historyIndex] = inputHistory[historyIndex + order] = input;
        outputHistory[historyIndex] = outputHistory[historyIndex + order] = y;
        return static_cast<float> (y);
    }

    // Each history is stored twice in a row, so the last 16 values always lie
    // contiguous from historyIndex on (newest first) without shifting.
    double inputHistory[2 * order] {};
    double outputHistory[2 * order] {};
    double a[order] {};   // a1..a16
    double b[order] {};   // b1..b16
    double b0 = 0.0;
    int historyIndex = 0;
};
