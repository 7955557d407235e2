#pragma once

#include <cstdint>

// A nonlinear damped spring between two neighbouring bars. Its force acts on
// the elongation (first bar's point minus second bar's point) at three time
// levels: a linear spring and a cubic term centred on the middle level, and
// a damper across the outer two.
struct ResonatorSpring
{
    double nonlinearCoefficient = 0.0;
    double linearCoefficientNew = 0.0;
    double linearCoefficientOld = 0.0;

    // Turn the spring force into a displacement of each end: positive on the
    // first bar, negative on the second.
    double couplingFirst = 0.0;
    double couplingSecond = 0.0;

    // Where a moved cubic term walks, by a fixed step per model frame for
    // the frames left (none: it is there).
    double nonlinearTarget = 0.0;
    double nonlinearStep = 0.0;
    std::int32_t nonlinearFramesLeft = 0;

    std::int32_t indexFirst = 1;
    std::int32_t indexSecond = 1;

    bool on = false;
};
