#include "engine/SynthEngine.h"

#include <cmath>

namespace
{
    // Below this the silence detector considers the instrument quiet.
    constexpr double silenceThreshold = 0.0001;

    // The detector falls by 3 % per 512 host samples (a level of 0.1 takes
    // about 2.6 s at 44.1 kHz to pass below the threshold), and a louder
    // frame moves it 90 % of the way up.
    constexpr double silenceFallPer512Samples = 0.97;
    constexpr double silenceRise = 0.9;
}

void SynthEngine::setSilenceFall (int hostSamplesPerFrame)
{
    silenceFallPerFrame = std::pow (silenceFallPer512Samples, hostSamplesPerFrame / 512.0);
}

bool SynthEngine::followSilence (float loudest) noexcept
{
    // Per frame, not per block: how the host cuts its blocks changes neither
    // how fast the detector falls nor the sample at which it fires. NaN
    // levels leave it where it is (the blow-up guard deals with them).
    const double level = loudest;
    if (level > silenceLevel)
        silenceLevel += silenceRise * (level - silenceLevel);
    else
        silenceLevel *= silenceFallPerFrame;

    return silenceLevel < silenceThreshold;
}

MeterReadings SynthEngine::finishBlockMeters (const FrameMeters& meters)
{
    MeterReadings readings;

    histories[0].push (meters.framePeak);
    readings.framePeak = peakOfBuffer (histories[0]);

    for (int k = 0; k < InstrumentParameters::numBars; ++k)
    {
        auto& historyA = histories[(size_t) (1 + k)];
        auto& historyB = histories[(size_t) (6 + k)];
        historyA.push (meters.barLevelA[k]);
        historyB.push (meters.barLevelB[k]);
        readings.barLevelA[k] = peakOfBuffer (historyA);
        readings.barLevelB[k] = peakOfBuffer (historyB);
    }

    readings.limiterGain = meters.minLimiterGain;
    readings.activeBars = meters.activeBars;
    return readings;
}
