#pragma once

#include <algorithm>

// Linear attack / decay / release envelope. Each stage moves the level by a
// fixed step per sample; a release always reaches 0 after its release time,
// whatever level it starts from.
struct LinearADSR
{
    // Model time step in seconds, written by the engine's preparation.
    void prepare (double timeStep) { dt = timeStep; }

    void reset()
    {
        level = 0.0;
        attacking = decaying = releasing = false;
    }

    // Note-on. The attack continues from the current level.
    void start (double attackTime, double decayTime, double sustainLevel, double releaseTimeSeconds);

    // Note-off.
    void release();

    double tick()
    {
        if (attacking)
        {
            level += attackRate;
            if (level > 1.0)
            {
                attacking = false;
                if (sustain < 1.0)
                    decaying = true;
            }
        }
        else if (decaying)
        {
            level += decayRate;
            if (level < sustain)
                decaying = false;
        }

        if (releasing)
        {
            level -= releaseRate;
            if (level < 0.0)
            {
                level = 0.0;
                attacking = decaying = releasing = false;
            }
        }
        return level;
    }

    static constexpr double minimumTime = 0.01;

    double dt = 1.0 / 48000.0;
    double level = 0.0;
    double sustain = 1.0;
    double attackRate = 0.0;     // level change per sample
    double decayRate = 0.0;
    double releaseRate = 0.0;
    double releaseTime = minimumTime;
    bool attacking = false;
    bool decaying = false;
    bool releasing = false;
};
