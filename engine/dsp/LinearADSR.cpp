/*
 * Turns stage times into per-sample level steps and sets the flags that choose which steps tick()
 * applies.
 */
#include "engine/dsp/LinearADSR.h"

#include <algorithm>

void LinearADSR::start (double attackTime, double decayTime, double sustainLevel, double releaseTimeSeconds)
{
    sustain = sustainLevel;
    attackRate = dt / std::max (minimumTime, attackTime);
    // Negative below full sustain, since tick() adds it: sustain 0.5 over 0.1 s at 48 kHz steps
    // about -0.000104.
    decayRate = (sustainLevel - 1.0) * dt / std::max (minimumTime, decayTime);
    releaseTime = std::max (minimumTime, releaseTimeSeconds);
    attacking = true;
    decaying = false;
    releasing = false;
}

void LinearADSR::release()
{
    attacking = decaying = false;
    if (level > 0.0)
    {
        releaseRate = level * dt / releaseTime;
        releasing = true;
    }
    else
    {
        level = 0.0;
        releasing = false;
    }
}
