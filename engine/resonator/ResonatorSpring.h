#pragma once

#include <cstdint>

// A nonlinear damped spring between two neighbouring bars. Its force acts on
// the elongation (first bar's point minus second bar's point) at three time
// levels: a linear spring and a cubic term centred on the middle level, and
// a damper across the outer two.
struct ResonatorSpring
{
    // The terms the force uses now: the cubic coefficient (never positive)
    // and the linear ones, -stiffnessTerm -/+ damping.
    double nonlinearCoefficient = 0.0;
    double linearCoefficientNew = 0.0;
    double linearCoefficientOld = 0.0;
    double stiffnessTerm = 0.0;   // w^2 / 2
    double damping = 0.0;

    // Turn the spring force into a displacement of each end: positive on the
    // first bar, negative on the second.
    double couplingFirst = 0.0;
    double couplingSecond = 0.0;

    // Where a moved spring heads. A rise of the stiffness walks there by a
    // fixed step per model frame for the frames left (none: the walk is
    // there), and so does the cubic term: a fall by a fixed step of the term,
    // a rise by a fixed step of its setting x (K = -x^4 / 2). The terms in
    // use follow the walks as far as the energy they add lets them (see
    // Resonator.h).
    double stiffnessTarget = 0.0;
    double stiffnessWalk = 0.0;
    double stiffnessStep = 0.0;
    std::int32_t stiffnessFramesLeft = 0;
    double nonlinearWalk = 0.0;
    double nonlinearTarget = 0.0;
    double nonlinearStep = 0.0;
    double nonlinearSetting = 0.0;
    double nonlinearSettingStep = 0.0;
    std::int32_t nonlinearFramesLeft = 0;
    bool nonlinearRising = false;

    // While moving: what the damper took out of the spring in the last step,
    // the most the next step's move may put in.
    double damperLoss = 0.0;
    bool moving = false;

    std::int32_t indexFirst = 1;
    std::int32_t indexSecond = 1;

    bool on = false;
};
