#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/dsp/LadderVCF.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

LadderVCF preparedFilter (double sampleRate, double cutoff, double resonance)
{
    LadderVCF filter;
    filter.prepare (1.0 / sampleRate);
    filter.cutoff = filter.cutoffTarget = cutoff;
    filter.resonanceCoefficient = resonance;
    return filter;
}

// Peak output over the second half of a sine burst.
double sineGain (LadderVCF& filter, double sampleRate, double frequency, double amplitude)
{
    const int length = static_cast<int> (sampleRate * 0.2);
    double peak = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double y = filter.processSample (amplitude * std::sin (2.0 * pi * frequency * n / sampleRate));
        if (n > length / 2)
            peak = std::max (peak, std::abs (y));
    }
    return peak / amplitude;
}

// The residuals of the four stage equations for the current solution.
std::vector<double> residuals (LadderVCF& filter, double h)
{
    const double* y = filter.currentOutputs();
    const double* yp = filter.previousOutputs();
    const double* f = filter.currentRates();
    const double* fp = filter.previousRates();
    std::vector<double> result;
    for (int i = 0; i < 4; ++i)
        result.push_back (y[i] - yp[i] + h * (f[i] + fp[i]));
    return result;
}

// Stage outputs and rates of this sample become the previous ones, as
// processSample does after its solve.
void advance (LadderVCF& filter)
{
    for (int i = 0; i < 4; ++i)
    {
        filter.previousOutputs()[i] = filter.currentOutputs()[i];
        filter.previousRates()[i] = filter.currentRates()[i];
    }
}

// A sawtooth-like wave of 30 harmonics falling as 1/k, scaled to a peak of
// about 1: plenty of change per sample for the solve to follow.
double brightWave (int n, double frequency, double sampleRate)
{
    double sum = 0.0;
    for (int k = 1; k <= 30; ++k)
        sum += std::sin (2.0 * pi * frequency * k * n / sampleRate) / k;
    return sum / 1.8;
}

// The solve as the filter first had it: the same equations and start, but a
// Jacobian with a factor (1 - y_i^2) on every stage term that the linear
// stages do not have. Near full swing that factor falls to zero and the
// iteration crawls; where it did converge, it found the solution, and the
// corrected solve must find the same one. Its squares at the start are those
// of the previous sample's final update.
int solveWithFirstJacobian (LadderVCF& filter, double x, double h)
{
    double* y = filter.currentOutputs();
    double* f = filter.currentRates();
    const double* yp = filter.previousOutputs();
    const double* fp = filter.previousRates();
    const double k4 = 4.0 * filter.resonanceCoefficient;
    double squares[4];
    double tSquared = filter.saturationSquared;
    for (int i = 0; i < 4; ++i)
    {
        y[i] = yp[i];
        f[i] = fp[i];
        squares[i] = yp[i] * yp[i];
    }
    double residual[4] = { 0.00001, 0.00001, 0.00001, 0.00001 };
    for (int updates = 0;;)
    {
        double diagonal[4], below[4];
        for (int i = 0; i < 4; ++i)
        {
            diagonal[i] = 1.0 + h * (1.0 - squares[i]);
            below[i] = -h * (1.0 - squares[i]);
        }
        const double corner = k4 * h * (1.0 - tSquared);
        const double p0 = residual[0] / diagonal[0], q0 = -corner / diagonal[0];
        const double p1 = (residual[1] - below[0] * p0) / diagonal[1], q1 = -below[0] * q0 / diagonal[1];
        const double p2 = (residual[2] - below[1] * p1) / diagonal[2], q2 = -below[1] * q1 / diagonal[2];
        double delta[4];
        delta[3] = (residual[3] - below[2] * p2) / (diagonal[3] + below[2] * q2);
        delta[0] = p0 + q0 * delta[3];
        delta[1] = p1 + q1 * delta[3];
        delta[2] = p2 + q2 * delta[3];
        double largest = 0.0;
        for (const double d : delta)
            largest = std::max (largest, std::abs (d));
        if (! (largest >= LadderVCF::convergenceLimit))
            return updates;
        for (int i = 0; i < 4; ++i)
        {
            y[i] -= delta[i];
            squares[i] = y[i] * y[i];
        }
        const double t = std::tanh (k4 * y[3] + 1.2 * x);
        tSquared = t * t;
        f[0] = t + y[0];
        f[1] = y[1] - y[0];
        f[2] = y[2] - y[1];
        f[3] = y[3] - y[2];
        for (int i = 0; i < 4; ++i)
            residual[i] = y[i] - yp[i] + h * (f[i] + fp[i]);
        if (++updates >= LadderVCF::maximumUpdates)
            return updates;
    }
}
}

TEST (LadderVCF, PassesLowsAndStopsHighs)
{
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        for (const double resonance : { 0.0, 0.3, 0.7 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << sampleRate << " resonance " << resonance);
            LadderVCF low = preparedFilter (sampleRate, 4000.0, resonance);
            LadderVCF high = preparedFilter (sampleRate, 1000.0, resonance);
            // Small signals stay in the linear range of the input saturation:
            // the pass-band gain is 1.2 (0.8k + 1) / (1 + 4k), less what the
            // output DC blocker takes at the test frequency.
            const double omega = 2.0 * pi * 400.0 / sampleRate;
            const double blockerGain = std::abs (1.0 - std::polar (1.0, -omega)) / std::abs (1.0 - 0.993 * std::polar (1.0, -omega));
            const double passGain = 1.2 * (0.8 * resonance + 1.0) / (1.0 + 4.0 * resonance) * blockerGain;
            EXPECT_NEAR (sineGain (low, sampleRate, 400.0, 0.01), passGain, passGain * 0.05);
            // Four poles: 10 kHz is three and a bit octaves past a 1 kHz corner.
            EXPECT_LT (sineGain (high, sampleRate, 10000.0, 0.01), 2e-4);
        }
    }
}

TEST (LadderVCF, OutputIsInvertedAndSilenceDecaysToSilence)
{
    LadderVCF filter = preparedFilter (48000.0, 2000.0, 0.5);
    // A rising step comes out falling.
    double sum = 0.0;
    for (int n = 0; n < 50; ++n)
        sum += filter.processSample (0.2);
    EXPECT_LT (sum, 0.0);
    for (int n = 0; n < 200; ++n)
        filter.processSample (std::sin (n * 0.3));
    double tail = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
        const double y = filter.processSample (0.0);
        if (n > 24000)
            tail = std::max (tail, std::abs (y));
    }
    EXPECT_LT (tail, 1e-7);
}

TEST (LadderVCF, NewtonSolveMeetsTheStageEquationsInAHandfulOfUpdates)
{
    // The loud cases drive the input saturation hard at the highest cutoff
    // the plug-in offers, with a bright input that changes a lot per sample.
    struct Case
    {
        double amplitude, cutoff, resonance, sampleRate;
        bool bright;
    };
    const Case cases[] = {
        { 0.01, 500.0, 0.0, 48000.0, false }, { 0.3, 4000.0, 0.3, 48000.0, false },
        { 1.0, 12000.0, 0.9, 48000.0, false }, { -0.8, 200.0, 0.5, 48000.0, false },
        { 4.0, 7000.0, 0.3, 44100.0, true }, { 6.0, 7000.0, 0.66, 48000.0, true },
        { 8.0, 7000.0, 0.94, 44100.0, true }, { 8.0, 7000.0, 0.3, 48000.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amplitude " << c.amplitude << " cutoff " << c.cutoff << " resonance "
                                         << c.resonance << " rate " << c.sampleRate);
        LadderVCF filter = preparedFilter (c.sampleRate, c.cutoff, c.resonance);
        const double h = 2.0 * pi * c.cutoff / c.sampleRate * 0.5;
        int mostUpdates = 0;
        for (int n = 0; n < 4000; ++n)
        {
            const double x = c.amplitude * (c.bright ? brightWave (n, 220.0, c.sampleRate) : std::sin (n * 0.05));
            const int updates = filter.solveStages (x, h);
            mostUpdates = std::max (mostUpdates, updates);
            ASSERT_GE (updates, 1) << "sample " << n;
            for (const double r : residuals (filter, h))
                ASSERT_LT (std::abs (r), 1e-7) << "sample " << n;
            advance (filter);
        }
        EXPECT_LE (mostUpdates, 5);
    }
}

TEST (LadderVCF, LandsOnTheSolutionOfTheFirstSolveWhereverThatConverged)
{
    struct Case
    {
        double amplitude, cutoff, resonance;
    };
    const Case cases[] = { { 0.3, 2500.0, 0.6 }, { 1.0, 4000.0, 0.3 }, { 0.05, 7000.0, 0.94 }, { 4.0, 7000.0, 0.66 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amplitude " << c.amplitude << " cutoff " << c.cutoff);
        LadderVCF filter = preparedFilter (48000.0, c.cutoff, c.resonance);
        const double h = 2.0 * pi * c.cutoff / 48000.0 * 0.5;
        int compared = 0;
        for (int n = 0; n < 4000; ++n)
        {
            const double x = c.amplitude * brightWave (n, 220.0, 48000.0);
            LadderVCF first = filter;
            const bool firstConverged = solveWithFirstJacobian (first, x, h) < LadderVCF::maximumUpdates;
            filter.solveStages (x, h);
            // The first solve closed in only linearly, so its last step, under
            // the 1e-8 limit, understates the distance it still had to go:
            // it stopped up to about 1.5e-8 short of the solution.
            if (firstConverged)
            {
                ++compared;
                for (int i = 0; i < 4; ++i)
                    ASSERT_NEAR (filter.currentOutputs()[i], first.currentOutputs()[i], 5e-8) << "sample " << n << " stage " << i;
            }
            advance (filter);
        }
        EXPECT_GT (compared, 1000);
    }
}

TEST (LadderVCF, WildInputStaysFinite)
{
    // Loud input at a high cutoff can leave the iteration at its update limit
    // unconverged; the result must still be a number.
    for (const double cutoff : { 1000.0, 15000.0, 20000.0 })
    {
        LadderVCF filter = preparedFilter (44100.0, cutoff, 1.5);
        for (int n = 0; n < 20000; ++n)
            ASSERT_TRUE (std::isfinite (filter.processSample ((n % 7 < 3 ? 1.0 : -1.0) * 1000.0))) << "cutoff " << cutoff;
    }
}

TEST (LadderVCF, CutoffSlewsByAFixedFractionPerSample)
{
    struct Case
    {
        double from, to;
    };
    // ln 2 / ln 1.0002 is about 3,466 samples either way.
    for (const auto& c : { Case { 3000.0, 6000.0 }, Case { 6000.0, 3000.0 } })
    {
        LadderVCF filter = preparedFilter (48000.0, c.from, 0.3);
        filter.cutoffTarget = c.to;
        int samples = 0;
        double previous = filter.cutoff;
        while (samples < 10000)
        {
            filter.processSample (0.0);
            if (filter.cutoff == previous)
                break;
            previous = filter.cutoff;
            ++samples;
        }
        EXPECT_NEAR (samples, 3466, 2) << "from " << c.from;
        EXPECT_NEAR (filter.cutoff, c.to, c.to * 0.0002);
    }
}

TEST (LadderVCF, EnvelopeSweepsTheCutoffUpFrom200Hz)
{
    std::vector<double> input;
    for (int n = 0; n < 4000; ++n)
        input.push_back (0.3 * std::sin (n * 0.07) + 0.2 * std::sin (n * 0.61));

    struct Case
    {
        double envelopeLevel, equivalentCutoff;
    };
    for (const auto& c : { Case { 0.0, 200.0 }, Case { 1.0, 5000.0 } })
    {
        LadderVCF enveloped = preparedFilter (48000.0, 5000.0, 0.4);
        enveloped.envelopeOn = true;
        enveloped.envelope.level = c.envelopeLevel; // idle: the level holds
        LadderVCF plain = preparedFilter (48000.0, c.equivalentCutoff, 0.4);
        for (const double x : input)
            ASSERT_EQ (enveloped.processSample (x), plain.processSample (x)) << "level " << c.envelopeLevel;
    }
}

TEST (LadderVCF, NoteOnStartsEnvelopeAndJumpsToTarget)
{
    LadderVCF filter = preparedFilter (48000.0, 1000.0, 0.3);
    filter.envelopeSettings = { 0.02, 0.05, 0.5, 0.2 };
    filter.cutoffTarget = 3000.0;
    filter.startEnvelope();
    EXPECT_EQ (filter.cutoff, 3000.0);
    EXPECT_TRUE (filter.envelope.attacking);
    for (int n = 0; n < 48000 * 0.02 + 2; ++n)
        filter.processSample (0.0);
    EXPECT_TRUE (filter.envelope.decaying);
    filter.releaseEnvelope();
    EXPECT_TRUE (filter.envelope.releasing);
}

TEST (LadderVCF, WahAddsAFollowingMinus20DbShelfWithMakeUpGain)
{
    // With a steady cutoff the shelf and the DC blocker are both linear and
    // time-invariant, so the wah output is six times the shelved plain output.
    LadderVCF wah = preparedFilter (48000.0, 1500.0, 0.5);
    wah.wahEnabled = true;
    LadderVCF plain = preparedFilter (48000.0, 1500.0, 0.5);
    ShelfSection shelf;
    shelf.prepare (1.0 / 48000.0);
    setLowShelf (shelf, 1500.0, -20.0);
    for (int n = 0; n < 3000; ++n)
    {
        const double x = 0.4 * std::sin (n * 0.02) + 0.1 * std::sin (n * 0.9);
        const double expected = 6.0 * shelf.processSample (plain.processSample (x));
        ASSERT_NEAR (wah.processSample (x), expected, 1e-9) << "sample " << n;
    }
}

TEST (LadderVCF, ResetClearsSignalStateButKeepsSettings)
{
    LadderVCF filter = preparedFilter (44100.0, 2500.0, 0.6);
    filter.wahEnabled = true;
    filter.envelopeOn = true;
    filter.envelopeSettings = { 0.1, 0.1, 0.5, 0.3 };
    filter.startEnvelope();
    for (int n = 0; n < 1000; ++n)
        filter.processSample (std::sin (n * 0.1));
    filter.reset();
    EXPECT_EQ (filter.envelope.level, 0.0);
    EXPECT_FALSE (filter.envelope.attacking || filter.envelope.decaying || filter.envelope.releasing);
    EXPECT_EQ (filter.cutoff, 2500.0);
    EXPECT_EQ (filter.resonanceCoefficient, 0.6);
    EXPECT_TRUE (filter.wahEnabled && filter.envelopeOn);
    EXPECT_EQ (filter.envelopeSettings.sustainLevel, 0.5);

    LadderVCF fresh = preparedFilter (44100.0, 2500.0, 0.6);
    fresh.wahEnabled = fresh.envelopeOn = true;
    for (int n = 0; n < 500; ++n)
    {
        const double x = std::cos (n * 0.05);
        ASSERT_EQ (filter.processSample (x), fresh.processSample (x));
    }
}
