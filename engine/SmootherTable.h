#pragma once

#include "engine/InstrumentParameters.h"

// The 22 smoothed parameters. Each crosses its full range in 0.3 s when it is
// ticked once per host sample; the render-path smoothers are ticked once per
// model frame instead (twice as slow at half rate). The period spreads the
// coefficient work of the EQ and resonance over several samples.
namespace SmootherTable
{
    enum class MovedBy { renderFrame, smootherTick };

    struct Entry
    {
        InstrumentParameters::Param parameter;
        int period;
        MovedBy movedBy;
    };

    using P = InstrumentParameters::Param;
    inline constexpr Entry entries[] = {
        { P::drivergain1, 4, MovedBy::renderFrame },    // 0
        { P::drivergain2, 4, MovedBy::renderFrame },    // 1
        { P::drivergain3, 4, MovedBy::renderFrame },    // 2
        { P::drivergain4, 4, MovedBy::renderFrame },    // 3
        { P::bar0gain, 4, MovedBy::renderFrame },       // 4
        { P::bar1gain, 4, MovedBy::renderFrame },       // 5
        { P::bar2gain, 4, MovedBy::renderFrame },       // 6
        { P::bar3gain, 4, MovedBy::renderFrame },       // 7
        { P::bar4gain, 4, MovedBy::renderFrame },       // 8
        { P::stringoutpos, 1, MovedBy::renderFrame },   // 9
        { P::eqlowfreq, 8, MovedBy::smootherTick },     // 10
        { P::eqlowgain, 8, MovedBy::smootherTick },     // 11
        { P::eqmidfreq, 8, MovedBy::smootherTick },     // 12
        { P::eqmidgain, 8, MovedBy::smootherTick },     // 13
        { P::eqhighfreq, 8, MovedBy::smootherTick },    // 14
        { P::eqhighgain, 8, MovedBy::smootherTick },    // 15
        { P::resonance, 8, MovedBy::smootherTick },     // 16
        { P::delayfeedback, 4, MovedBy::smootherTick }, // 17
        { P::delaylevel, 4, MovedBy::smootherTick },    // 18
        { P::delaybpm, 1, MovedBy::smootherTick },      // 19
        { P::gatedepth, 4, MovedBy::renderFrame },      // 20
        { P::drive, 1, MovedBy::renderFrame },          // 21
    };

    inline constexpr int count = (int) (sizeof (entries) / sizeof (entries[0]));

    // Named indices the engine code uses.
    enum Index : int
    {
        driverGain0 = 0,
        barGain0 = 4,
        stringOutPos = 9,
        eqLowFreq = 10,
        eqLowGain,
        eqMidFreq,
        eqMidGain,
        eqHighFreq,
        eqHighGain,
        resonance,
        delayFeedback,
        delayLevel,
        delayBpm,
        gateDepth,
        drive
    };

    // Slew in parameter units per second: the range over 0.3 s, in single
    // precision (100 / 0.3 gives 333.33331).
    inline float ratePerSecond (int index)
    {
        const auto& range = InstrumentParameters::range (entries[index].parameter);
        return (range.maximum - range.minimum) / 0.3f;
    }
}
