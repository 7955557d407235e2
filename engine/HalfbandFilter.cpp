#include "engine/HalfbandFilter.h"

void HalfbandFilter::init()
{
    // tan(pi / 4) is exactly 1: passing it directly keeps the odd-order
    // denominator terms exactly zero instead of rounding residues.
    const ButterworthLowpass16 design = designButterworthLowpass16 (1.0);
    b0 = design.b[0];
    for (int k = 0; k < order; ++k)
    {
        b[k] = design.b[k + 1];
        a[k] = design.a[k + 1];
    }
    clear();
}

void HalfbandFilter::clear()
{
    for (int i = 0; i < 2 * order; ++i)
        inputHistory[i] = outputHistory[i] = 0.0;
    historyIndex = 0;
}
