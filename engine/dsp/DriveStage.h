#pragma once

#include "engine/dsp/IeeeArithmetic.h"
#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/HalfbandFilter.h"

// Analogue-style diode clipper (an RC low-pass loaded by two anti-parallel
// diodes), simulated at twice the model rate between two half-band filters,
// followed by a DC blocker and a crossfade from the dry signal. While the
// stage hears nothing it rests: an idle detector resets it, and it stays
// silent and costs nothing until a real input arrives.
struct DriveStage
{
    static constexpr double bypassBelow = 1.0;           // drive values under 1 bypass
    static constexpr double engageLevel = 0.0001;         // input that wakes the stage
    static constexpr double initialIdleLevel = 0.1;
    static constexpr double idleResetLevel = 0.00001;

    DriveStage();

    // Model sample rate; clears the signal state.
    void prepare (double modelSampleRate);

    // Clears the clipper, both filters and the DC blocker and puts the stage
    // to rest.
    void reset();

    // x the input, drive the smoothed drive amount 0..100.
    double processSample (double x, double drive);

    // One step of length oversampledDt of dV/dt = a (g u - V) - b sinh(V / Vt),
    // in two semi-implicit stages; returns the new capacitor voltage.
    double clipStep (double u, double g);

    double clipperState = 0.0;                    // capacitor voltage V
    double oversampledDt = 1.0 / 96000.0;         // T
    // 1 / RC with RC = 33 us; twice the diode saturation current over the
    // capacitance; the same divided by the thermal voltage; the thermal voltage.
    static constexpr double a = 30303.030303030308;
    static constexpr double b = 0.15272727272727274;
    static constexpr double kappaD = 5.874125874125875;
    static constexpr double Vt = 0.026;
    HalfbandFilter upsamplingFilter;
    HalfbandFilter downsamplingFilter;
    DcBlocker dcBlocker { 0.995 };
    double idleLevel = 0.0;
    bool resetDone = false;
    bool engaged = false;
};
