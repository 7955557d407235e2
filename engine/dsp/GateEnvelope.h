#pragma once

// Level of the rhythmic gate: it ramps up while the LFO signal is above the
// threshold and down while it is below. A ramp, once begun, runs to its end;
// a full ramp takes 10,000 samples either way.
struct GateEnvelope
{
    void reset()
    {
        level = 0.0;
        rising = falling = false;
    }

    // value: the rectified LFO signal. Returns the gate level 0..1.
    double process (double value)
    {
        const double magnitude = value < 0.0 ? -value : value;
        if (magnitude > threshold)
            rising = true;
        if (magnitude < threshold)
            falling = true;

        if (rising)
        {
            level += attackStep;
            if (level > 1.0)
            {
                level = 1.0;
                rising = false;
            }
        }
        else if (falling)
        {
            level -= releaseStep;
            if (level < 0.0)
            {
                level = 0.0;
                falling = false;
            }
        }
        return level;
    }

    static constexpr double attackStep = 0.0001;
    static constexpr double releaseStep = 0.0001;
    double threshold = 0.5;
    double level = 0.0;
    bool rising = false;
    bool falling = false;
};
