/*
 * Begins at exactly the nominal rate; jitter enters from the second cycle.
 */
#include "engine/dsp/JitterLFO.h"

void JitterLFO::start (double rateHz)
{
    rate = rateHz;
    restartCycle (2.0 * pi * dt * rate);
}
