/*
 * Empties the delay ring and returns to unity gain; threshold and coefficients stay.
 */
#include "engine/dsp/LookaheadLimiter.h"

void LookaheadLimiter::reset()
{
    for (float& value : ring)
        value = 0.0f;
    envelope = 0.0f;
    gain = 1.0f;
    ringIndex = 0;
}
