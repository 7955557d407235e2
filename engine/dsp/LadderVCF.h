#pragma once

#include "engine/dsp/IeeeArithmetic.h"
#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/LinearADSR.h"
#include "engine/dsp/ShelfSection.h"

// Resonant four-stage ladder low-pass with a saturating input. The four
// one-pole stages are discretised with the trapezoidal rule and solved
// implicitly every sample by a Newton iteration, started from the previous
// sample's solution. A linear envelope can sweep the cutoff up from 200 Hz,
// and the wah mode adds a -20 dB low shelf that follows the cutoff.
struct LadderVCF
{
    struct EnvelopeSettings
    {
        double attackTime = 0.0;
        double decayTime = 0.0;
        double sustainLevel = 1.0;
        double releaseTime = 0.1;
    };

    static constexpr int stages = 4;
    static constexpr int maximumUpdates = 25;
    static constexpr double convergenceLimit = 1e-8;
    static constexpr double envelopeFloor = 200.0;        // Hz, the envelope's start
    static constexpr double cutoffSlewPerSample = 0.0002; // fraction of the cutoff
    static constexpr double wahShelfGainDb = -20.0;
    static constexpr double wahMakeUpGain = 6.0;
    static constexpr double outputPoleRadius = 0.993;

    // Model time step in seconds; also prepares the envelope and the wah shelf
    // and clears the signal state.
    void prepare (double timeStep);

    // Clears the signal state; cutoff, resonance, settings and switches stay.
    void reset();

    // Note-on: starts the cutoff envelope with the stored settings and jumps
    // the cutoff to its target.
    void startEnvelope();

    // Last note released.
    void releaseEnvelope() { envelope.release(); }

    // One sample. The output has the opposite sign of the input.
    double processSample (double x);

    // Solves the four stage equations for this sample (x the input, h half
    // the integration step in units of the cutoff); returns the updates applied.
    int solveStages (double x, double h);

    ShelfSection wahShelf;
    LinearADSR envelope;
    DcBlocker dcBlocker { outputPoleRadius };
    EnvelopeSettings envelopeSettings;

    // y0..y3 of the previous sample, then y0..y3 of the current one.
    double stageOutputs[2 * stages] {};
    // f0..f3 of the current sample, then f0..f3 of the previous one.
    double stageRates[2 * stages] {};
    // t^2, t the input saturation as of the last Newton update: the slope of
    // the feedback loop through tanh.
    double saturationSquared = 0.0;

    double resonanceCoefficient = 0.3;
    double cutoffTarget = 4000.0;   // Hz
    double cutoff = 4000.0;         // Hz, slewed towards the target
    static constexpr double pi = 3.14159265358979323846;
    double dt = 1.0 / 48000.0;
    bool envelopeOn = false;
    bool wahEnabled = false;
    double wahShelfFrequency = -1.0; // frequency of the current wah coefficients

    double* previousOutputs() { return stageOutputs; }
    double* currentOutputs() { return stageOutputs + stages; }
    double* currentRates() { return stageRates; }
    double* previousRates() { return stageRates + stages; }
};
