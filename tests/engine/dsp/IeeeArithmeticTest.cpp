#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/dsp/IeeeArithmetic.h"

// Values come through volatile so the compiler cannot fold the checks away.
TEST (IeeeArithmetic, InfinityAndNaNBehaveAsIeee)
{
    volatile float zero = 0.0f;
    volatile float threshold = 0.98f;
    const float quotient = threshold / zero;
    EXPECT_TRUE (std::isinf (quotient));
    EXPECT_EQ (std::min (1.0f, quotient), 1.0f);

    volatile double nanSource = 0.0;
    const double nan = nanSource / nanSource;
    EXPECT_TRUE (std::isnan (nan));
    EXPECT_FALSE (nan == nan);
    EXPECT_FALSE (nan > 20.0);
}
