#pragma once

// Walks a single-precision copy of a parameter towards its target in fixed
// steps, one step every `period` calls, so that a jump of the parameter
// crosses its range in a fixed time instead of clicking. The value comes to
// rest within one step of the target; it is never snapped.
struct ParamSmoother
{
    float step = 0.001f;
    float value = 0.0f;
    int period = 10;
    int counter = 0;

    // One call; true when the value moved.
    bool tick (float target) noexcept
    {
        // ">=" rather than "==": a period shortened under a running counter
        // must not stop the smoother for good.
        if (++counter < period)
            return false;

        counter = 0;

        if (target - value > step)
        {
            value += step;
            return true;
        }

        if (value - target > step)
        {
            value -= step;
            return true;
        }

        return false;
    }

    void snapTo (float target) noexcept
    {
        value = target;
        counter = 0;
    }
};
