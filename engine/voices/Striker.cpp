#include "engine/voices/Striker.h"

#include <cmath>

namespace
{
    double clampUnit (double value)
    {
        if (! (value >= 0.0))
            return 0.0;
        return value > 1.0 ? 1.0 : value;
    }
}

void Striker::prepare (double sampleRate)
{
    fs = sampleRate;
    pulse.prepare (sampleRate);
    pulse.halfCosine = false;
    active = releasing = false;
    period = nominalPeriod = static_cast<int32_t> (std::floor (fs));
}

void Striker::strike (double newHardness)
{
    hardness = clampUnit (newHardness);
    amplitude = amplitudeFor (hardness);
    pulse.start (hardness);
    period = nominalPeriod;
    active = true;
    releasing = false;
    counter = 0;
    // The jitter of the last cycle stays: the first cycle of a note is no
    // more regular than the others.
}

void Striker::setRate (double rateHz)
{
    // A running cycle keeps its period; the new one applies from the next cycle.
    // The bank clamps the rate; the bound here only keeps the cast defined.
    const double samples = std::floor (fs / rateHz);
    nominalPeriod = (samples >= 1.0 && samples <= 1.0e7) ? static_cast<int32_t> (samples) : static_cast<int32_t> (std::floor (fs));
}

void Striker::startCycle()
{
    pulse.start (hardness);
    period = nominalPeriod;
    counter = 0;
    amplitude = amplitudeFor (hardness);
    chaosState = 3.99999 * (chaosState - chaosState * chaosState);
    // At most +-1 % of the period at full depth.
    jitter = static_cast<int32_t> (std::floor (nominalPeriod * 0.02 * (chaosState - 0.5) * clampUnit (jitterDepth)));
}
