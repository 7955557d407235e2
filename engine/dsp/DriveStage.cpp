#include "engine/dsp/DriveStage.h"

#include <cmath>

DriveStage::DriveStage()
{
    upsamplingFilter.init();
    downsamplingFilter.init();
}

void DriveStage::prepare (double modelSampleRate)
{
    oversampledDt = 1.0 / (2.0 * modelSampleRate);
    reset();
}

void DriveStage::reset()
{
    clipperState = 0.0;
    upsamplingFilter.clear();
    downsamplingFilter.clear();
    dcBlocker.reset();
    resetDone = true;
    engaged = false;
}

double DriveStage::clipStep (double u, double g)
{
    const double T = oversampledDt;
    const double h = T * 0.5;
    const double quarter = T * 0.25;
    double V = clipperState;

    // First stage: half a step, linearised around V. q is the diode current's
    // secant slope, which tends to kappaD at V = 0.
    const double S = b * std::sinh (V / Vt);
    const double q = std::fabs (V) < 1e-13 ? kappaD : S / V;
    const double D = 1.0 + h * (kappaD * std::cosh (V / Vt) - q);
    const double V1 = 0.5 * (V + (V * D - h * (a * V + S) + T * a * g * u) / (h * (a + q) + D));

    // Second stage from the midpoint.
    const double S1 = b * std::sinh (V1 / Vt);
    const double q1 = std::fabs (V1) < 1e-13 ? a + kappaD : a + S1 / V1;
    const double m = 1.0 + h * (kappaD * std::cosh (V1 / Vt) + a);
    V = (V1 * m - quarter * (a * V1 + S1) + h * a * g * u) / (quarter * q1 + m);

    clipperState = V;
    return V;
}

double DriveStage::processSample (double x, double drive)
{
    if (drive < bypassBelow)
    {
        if (! resetDone)
            reset();
        return x;
    }

    if (! engaged)
    {
        if (std::fabs (x) < engageLevel)
            return 0.0;
        engaged = true;
        idleLevel = initialIdleLevel;
    }

    // Twice oversampled: the input, then an inserted zero.
    const double u1 = upsamplingFilter.processSample (x);
    const double u2 = upsamplingFilter.processSample (0.0);

    const double g = drive * 0.01 * 2.5 + 0.3;
    // The factor 2 restores the level lost by inserting zeros.
    const double c1 = clipStep (2.0 * u1, g);
    const double c2 = clipStep (2.0 * u2, g);

    const double d = downsamplingFilter.processSample (c1);
    downsamplingFilter.processSample (c2);

    const double y = static_cast<float> (dcBlocker.process (d));
    resetDone = false;

    double o;
    if (drive < 2.0)
        o = (drive - 1.0) * y * 3.0 + (2.0 - drive) * x;
    else if (drive < 52.0)
        o = ((1.0 - (drive - 2.0) * 0.02) * 1.5 + 1.5) * y;
    else
        o = 1.5 * y;
    o = static_cast<float> (o);

    // Falls only while the stage hears nothing louder than its idle level.
    const double loudest = std::fmax (std::fabs (x), std::fabs (o));
    if (loudest <= idleLevel)
    {
        idleLevel = idleLevel * 0.9997 + loudest * 0.0003;
        if (idleLevel < idleResetLevel)
            reset();
    }
    return o;
}
