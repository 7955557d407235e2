#pragma once

#include <cstdint>

#include "engine/dsp/IeeeArithmetic.h"

// Peak limiter with ten samples of look-ahead: the gain follows a peak
// envelope (fast attack, slow release) and is applied to the input as it
// leaves a ten-sample ring, so the gain has already fallen when a peak comes
// out. Single precision.
struct LookaheadLimiter
{
    static constexpr int32_t lookahead = 10;

    void reset();

    // Writes the limited, ten-sample-delayed signal to out; returns the gain.
    float processSample (float x, float& out)
    {
        const float magnitude = x < 0.0f ? -x : x;
        const float k = magnitude > envelope ? attackCoefficient : releaseCoefficient;
        envelope = (1.0f - k) * envelope + k * magnitude;

        // No limiting while the envelope is 0 (or anything but positive).
        float target = 1.0f;
        if (envelope > 0.0f)
        {
            const float ratio = threshold / envelope;
            target = ratio < 1.0f ? ratio : 1.0f;
        }

        const float k2 = gain > target ? attackCoefficient : releaseCoefficient;
        gain = (1.0f - k2) * gain + k2 * target;

        const float delayed = ring[ringIndex];
        ring[ringIndex] = x;
        if (++ringIndex >= lookahead)
            ringIndex = 0;

        out = gain * delayed;
        return gain;
    }

    float ring[lookahead] {};
    float envelope = 0.0f;
    float gain = 1.0f;
    float threshold = 0.98f;
    float attackCoefficient = 0.1f;
    float releaseCoefficient = 0.0001f;
    int32_t ringIndex = 0;
};
