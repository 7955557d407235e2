/*
 * Runs four channels through one recursion, one sample per call. The coefficients are zero until
 * init() copies them from a single filter's design, and clear() leaves them alone. process()
 * either returns early on silence or has processSums() advance the histories that the next call
 * reads.
 */
#include "engine/dsp/InterpolationBank.h"
#include "engine/dsp/TargetClones.h"

#include <cmath>

void InterpolationBank::init()
{
    InterpolationFilter design;
    design.init();
    b0 = Vector { design.b0, design.b0, design.b0, design.b0 };
    for (int k = 0; k < order; ++k)
    {
        a[k] = Vector { design.a[k], design.a[k], design.a[k], design.a[k] };
        b[k] = Vector { design.b[k], design.b[k], design.b[k], design.b[k] };
    }
    clear();
}

void InterpolationBank::clear()
{
    for (int i = 0; i < 2 * order; ++i)
        inputHistory[i] = outputHistory[i] = Vector {};
    historyIndex = 0;
    silentSinceClear = true;
}

void InterpolationBank::process (float (&samples)[channels])
{
    if (silentSinceClear)
    {
        bool silent = true;
        // -0 compares equal to 0 but would enter the histories as -0, so the sign bit is tested
        // too.
        for (const float x : samples)
            silent = silent && x == 0.0f && ! std::signbit (x);
        if (silent)
        {
            for (float& x : samples)
                x = 0.0f;
            return;
        }
        // Stays false until clear(), so zeros arriving after a sound still run the sums and the
        // tail rings out.
        silentSinceClear = false;
    }

    processSums (*this, samples);
}

SKARNVEL_AVX2_CLONES
void InterpolationBank::processSums (InterpolationBank& bank, float* samples)
{
    const Vector input = { samples[0], samples[1], samples[2], samples[3] };
    const Vector* inputs = bank.inputHistory + bank.historyIndex;
    const Vector* outputs = bank.outputHistory + bank.historyIndex;
    Vector feedForward = bank.b0 * input;
    Vector feedBack = {};
    for (int k = 0; k < order; ++k)
    {
        feedForward += bank.b[k] * inputs[k];
        feedBack += bank.a[k] * outputs[k];
    }
    const Vector y = feedForward - feedBack;

    // Steps backwards: from index 0 to 15, writing slots 15 and 31, so the next call reads 15 to
    // 30.
    const int index = (bank.historyIndex + order - 1) % order;
    bank.historyIndex = index;
    bank.inputHistory[index] = bank.inputHistory[index + order] = input;
    bank.outputHistory[index] = bank.outputHistory[index + order] = y;

    // Only the output is narrowed to float; the recursion keeps the double.
    for (int channel = 0; channel < channels; ++channel)
        samples[channel] = static_cast<float> (y[channel]);
}
