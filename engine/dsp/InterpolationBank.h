#pragma once

#include "engine/dsp/InterpolationFilter.h"

// The four output channels' interpolation filters as one: each channel runs
// in one lane of a four-wide vector, and every lane does the single filter's
// operations in the single filter's order, so each channel comes out with the
// bits of an InterpolationFilter of its own. The sixteen-term sums are chains
// of dependent additions, and each output starts the next sample's chain;
// one chain for all four channels costs what one channel cost before.
//
// Silence after a clear skips the sums while all four inputs are +0: from
// cleared histories, +0 in gives exactly +0 out and leaves every history at
// +0 (the sums of signed zeros round to +0), and where the histories' ring
// starts does not matter while they hold only zeros. Once any channel sounds,
// all four are computed; a channel that is still silent then sums zero
// histories with a +0 input, which gives the same +0.
struct InterpolationBank
{
    static constexpr int channels = 4;
    static constexpr int order = Lowpass16Recursion::order;
    typedef double Vector __attribute__ ((vector_size (32)));

    // Designs the coefficients and clears the histories. Not for the audio thread.
    void init();

    // Clears the histories only.
    void clear();

    // One sample of every channel, filtered in place.
    void process (float (&samples)[channels]);

    // One sample of every channel, filtered in place; the AVX2 clone where
    // the machine has it.
    static void processSums (InterpolationBank& bank, float* samples);

    Vector a[order] {};  // a1..a16 in every lane
    Vector b[order] {};  // b1..b16 in every lane
    Vector b0 {};
    // Past inputs and outputs, each stored twice in a row so that the last
    // sixteen lie contiguous from historyIndex on (newest first).
    Vector inputHistory[2 * order] {};
    Vector outputHistory[2 * order] {};
    int historyIndex = 0;
    bool silentSinceClear = true;
};
