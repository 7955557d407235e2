#include "engine/dsp/LadderVCF.h"

#include <cmath>

void LadderVCF::prepare (double timeStep)
{
    dt = timeStep;
    envelope.prepare (timeStep);
    wahShelf.prepare (timeStep);
    wahShelfFrequency = -1.0;
    dcBlocker.coefficient = outputPoleRadius;
    reset();
}

void LadderVCF::reset()
{
    for (double& value : stageOutputs)
        value = 0.0;
    for (double& value : stageRates)
        value = 0.0;
    saturationSquared = 0.0;
    envelope.reset();
    dcBlocker.reset();
    wahShelf.reset();
}

void LadderVCF::startEnvelope()
{
    envelope.start (envelopeSettings.attackTime, envelopeSettings.decayTime,
                    envelopeSettings.sustainLevel, envelopeSettings.releaseTime);
    cutoff = cutoffTarget;
}

int LadderVCF::solveStages (double x, double h)
{
    double* y = currentOutputs();
    double* f = currentRates();
    const double* yp = previousOutputs();
    const double* fp = previousRates();
    const double k4 = 4.0 * resonanceCoefficient;

    // Start from the previous sample's solution.
    for (int i = 0; i < stages; ++i)
    {
        y[i] = yp[i];
        f[i] = fp[i];
    }

    // A small nominal residual forces a first update from the old solution.
    double residual[stages] = { 0.00001, 0.00001, 0.00001, 0.00001 };
    int updates = 0;

    // The stages themselves are linear: each residual F_i moves with y_i by
    // 1 + h and with the stage before it by -h. Only the loop through the
    // input saturation depends on the solution: dF0/dy3 = 4k h (1 - t^2).
    const double jDiagonal = 1.0 + h;
    const double jBelow = -h;

    while (true)
    {
        const double j03 = k4 * h * (1.0 - saturationSquared);

        // Eliminate down the chain, writing every update as p + q * delta3,
        // then close the loop through the corner.
        const double p0 = residual[0] / jDiagonal, q0 = -j03 / jDiagonal;
        const double p1 = (residual[1] - jBelow * p0) / jDiagonal, q1 = -jBelow * q0 / jDiagonal;
        const double p2 = (residual[2] - jBelow * p1) / jDiagonal, q2 = -jBelow * q1 / jDiagonal;
        double delta[stages];
        delta[3] = (residual[3] - jBelow * p2) / (jDiagonal + jBelow * q2);
        delta[0] = p0 + q0 * delta[3];
        delta[1] = p1 + q1 * delta[3];
        delta[2] = p2 + q2 * delta[3];

        double largest = 0.0;
        for (const double d : delta)
            largest = std::fmax (largest, std::fabs (d));
        // Written so that a NaN update also ends the iteration.
        if (! (largest >= convergenceLimit))
            break;

        for (int i = 0; i < stages; ++i)
            y[i] -= delta[i];
        const double t = std::tanh (k4 * y[3] + 1.2 * x);
        saturationSquared = t * t;

        f[0] = t + y[0];
        f[1] = y[1] - y[0];
        f[2] = y[2] - y[1];
        f[3] = y[3] - y[2];
        for (int i = 0; i < stages; ++i)
            residual[i] = y[i] - yp[i] + h * (f[i] + fp[i]);

        if (++updates >= maximumUpdates)
            break;
    }
    return updates;
}

double LadderVCF::processSample (double x)
{
    const double step = cutoffSlewPerSample * cutoff;
    if (cutoffTarget - cutoff > step)
        cutoff += step;
    else if (cutoff - cutoffTarget > step)
        cutoff -= step;

    // The envelope runs whether or not it drives the cutoff.
    const double level = envelope.tick();
    const double frequency = envelopeOn ? (cutoff - envelopeFloor) * level + envelopeFloor : cutoff;

    // The shelf design costs a tan, a pow and two square roots: redo it only
    // when the frequency has moved.
    if (wahEnabled && frequency != wahShelfFrequency)
    {
        setLowShelf (wahShelf, frequency, wahShelfGainDb);
        wahShelfFrequency = frequency;
    }

    const double omega = 2.0 * pi * frequency;
    const double h = omega * dt * 0.5;
    solveStages (x, h);

    double out = (0.8 * resonanceCoefficient + 1.0) * currentOutputs()[3];
    if (wahEnabled)
        out = wahMakeUpGain * wahShelf.processSample (out);
    out = dcBlocker.process (out);

    for (int i = 0; i < stages; ++i)
    {
        previousOutputs()[i] = currentOutputs()[i];
        previousRates()[i] = currentRates()[i];
    }
    return out;
}
