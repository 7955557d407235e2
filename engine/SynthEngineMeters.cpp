#include "engine/SynthEngine.h"

namespace
{
    // Below this the silence detector considers the instrument quiet.
    constexpr double silenceThreshold = 0.0001;

    // The larger of three, comparing in this order (NaN levels included).
    float largestOf (float a, float b, float c)
    {
        return a < b ? (b < c ? c : b) : (a < c ? c : a);
    }
}

MeterReadings SynthEngine::finishBlockMeters (const FrameMeters& meters)
{
    MeterReadings readings;

    histories[0].push (meters.framePeak);
    const float peak = peakOfBuffer (histories[0]);
    float loudest = 0.0f < peak ? peak : 0.0f;

    for (int k = 0; k < InstrumentParameters::numBars; ++k)
    {
        auto& historyA = histories[(size_t) (1 + k)];
        auto& historyB = histories[(size_t) (6 + k)];
        historyA.push (meters.barLevelA[k]);
        historyB.push (meters.barLevelB[k]);
        readings.barLevelA[k] = peakOfBuffer (historyA);
        readings.barLevelB[k] = peakOfBuffer (historyB);
        loudest = largestOf (loudest, readings.barLevelA[k], readings.barLevelB[k]);
    }

    readings.framePeak = peak;
    readings.limiterGain = meters.minLimiterGain;
    readings.activeBars = meters.activeBars;

    // Rises fast, falls with a per-block factor set by the maximum block size
    // (0.03 at 512 samples), capped at 1 for very large blocks.
    const float envelope = silenceLevel;
    const float releaseFactor = samplesPerBlock * 0.015f / 256.0f;
    const float factor = loudest > envelope ? 0.9f : (releaseFactor < 1.0f ? releaseFactor : 1.0f);
    silenceLevel = (1.0f - factor) * envelope + factor * loudest;

    readings.silent = (double) silenceLevel < silenceThreshold;
    return readings;
}
