/*
 * Loads the low-pass design into the filter, which outputs only zeros until init() has run.
 */
#include "engine/InterpolationFilter.h"

void InterpolationFilter::init()
{
    const ButterworthLowpass16 design = designButterworthLowpass16 (prewarpCutoff (cutoffFraction));
    b0 = design.b[0];
    for (int k = 0; k < order; ++k)
    {
        // Entry k weights the sample k + 1 steps back, matching the newest-first histories.
        b[k] = design.b[k + 1];
        a[k] = design.a[k + 1];
    }
    clear();
}

void InterpolationFilter::clear()
{
    for (int i = 0; i < 2 * order; ++i)
        inputHistory[i] = outputHistory[i] = 0.0;
    historyIndex = 0;
}
