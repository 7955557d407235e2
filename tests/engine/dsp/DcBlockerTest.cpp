/*
 * Feeds the blocker a constant, which must decay to nothing, then after a reset a sign-alternating
 * signal, whose peak must stay nearly whole.
 */
#include <gtest/gtest.h>

#include "engine/dsp/DcBlocker.h"

TEST (DcBlocker, RemovesConstantOffsetAndPassesAlternatingSignal)
{
    DcBlocker blocker (0.995);
    double last = 0.0;
    for (int i = 0; i < 20000; ++i)
        last = blocker.process (1.0);
    EXPECT_NEAR (last, 0.0, 1e-9);

    blocker.reset();
    double peak = 0.0;
    for (int i = 0; i < 2000; ++i)
        peak = std::max (peak, std::abs (blocker.process (i % 2 == 0 ? 1.0 : -1.0)));
    EXPECT_GT (peak, 0.99);
}
