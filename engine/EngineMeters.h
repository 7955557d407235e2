#pragma once

#include <cstdint>

#include "engine/InstrumentParameters.h"

// Block-wide maxima and minimum that the frames of one block accumulate.
struct FrameMeters
{
    float framePeak = 0.0f;
    float minLimiterGain = 1.0f;
    float barLevelA[InstrumentParameters::numBars] {};
    float barLevelB[InstrumentParameters::numBars] {};
    std::uint32_t activeBars = 0;  // bit k: bar k received excitation
    bool fellSilent = false;       // the silence detector reset the engine during the block
    bool recovered = false;        // the model blew up and started again from rest
};

// What one block leaves for the meters: the levels held over the meter
// history (about 1/23 s), the block's smallest limiter gain and active bars.
struct MeterReadings
{
    float framePeak = 0.0f;
    float barLevelA[InstrumentParameters::numBars] {};
    float barLevelB[InstrumentParameters::numBars] {};
    float limiterGain = 1.0f;
    std::uint32_t activeBars = 0;
};
