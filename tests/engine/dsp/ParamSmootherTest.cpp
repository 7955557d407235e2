/*
 * Steps a value towards a target by a fixed amount once per period of calls, and checks when it
 * moves and where it rests. tick reports whether the value changed, and the call count persists
 * between ticks.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/dsp/ParamSmoother.h"

TEST (ParamSmoother, MovesOneStepPerPeriodAndRestsWithinAStep)
{
    struct Case { float step; int period; float start; float target; };
    for (const auto c : { Case { 0.25f, 1, 0.0f, 1.0f }, Case { 0.25f, 4, 1.0f, 0.0f }, Case { 0.3f, 8, 0.0f, 1.0f },
                          Case { 1.0f, 2, 5.0f, 5.5f } })
    {
        ParamSmoother smoother { c.step, c.start, c.period, 0 };
        int moves = 0;
        for (int call = 1; call <= 100 * c.period; ++call)
        {
            const float before = smoother.value;
            const bool moved = smoother.tick (c.target);
            EXPECT_EQ (moved, smoother.value != before);
            if (call % c.period != 0)
                EXPECT_FALSE (moved);
            moves += moved ? 1 : 0;
        }

        // Never snapped: it stops within one step of the target.
        EXPECT_LE (std::abs (smoother.value - c.target), c.step);
        // It moves only while more than a step away.
        EXPECT_EQ (moves, (int) std::ceil (std::abs (c.target - c.start) / c.step) - 1);
    }
}

TEST (ParamSmoother, ShortenedPeriodUnderARunningCounterKeepsMoving)
{
    ParamSmoother smoother;  // period 10, as constructed
    for (int i = 0; i < 7; ++i)
        smoother.tick (1.0f);
    smoother.period = 4;
    smoother.step = 0.5f;

    bool moved = false;
    // tick stands first in the expression because || would otherwise skip the call once moved is
    // true.
    for (int i = 0; i < 4; ++i)
        moved = smoother.tick (1.0f) || moved;
    EXPECT_TRUE (moved);
}
