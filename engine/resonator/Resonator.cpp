#include "engine/resonator/Resonator.h"
#include "engine/dsp/StencilRows.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double twoPi = 2.0 * pi;

    // kappa = rigidity x slope x 0.01 + base: the bars soften in three sizes,
    // the long bar 0, the middle bars 1 and 2 and the short bars 3 and 4.
    constexpr std::array<double, Resonator::numBars> kappaSlope { 0.02, 0.4, 0.4, 0.9, 0.9 };
    constexpr std::array<double, Resonator::numBars> kappaBase { 0.012, 0.04, 0.04, 0.1, 0.1 };

    // Read-out points as fractions of each bar's length.
    constexpr std::array<double, Resonator::numBars> readFractionA { 0.117, 0.124, 0.196, 0.163, 0.113 };
    constexpr std::array<double, Resonator::numBars> readFractionB { 0.871, 0.892, 0.826, 0.853, 0.837 };

    // The two input points sweep by this fraction of the bar's length around
    // their centres, in opposite directions.
    constexpr double inputCentreLow = 0.297;
    constexpr double inputCentreHigh = 0.693;
    constexpr double inputSweep = 0.02;

    bool isBar (int bar)       { return bar >= 0 && bar < Resonator::numBars; }
    bool isSpring (int spring) { return spring >= 0 && spring < Resonator::numSprings; }

    // A non-finite value takes the fallback; anything else is held in range.
    double sanitise (double value, ResonatorLimits::Range range, double fallback)
    {
        if (! std::isfinite (value))
            return fallback;
        return std::clamp (value, range.minimum, range.maximum);
    }

    // Mathematical modulo: the result lies in 0..modulus-1 for negative values too.
    int wrap (int value, int modulus)
    {
        const int remainder = value % modulus;
        return remainder < 0 ? remainder + modulus : remainder;
    }

    // The attachment points of springs must lie strictly inside the bar.
    std::int32_t insideGrid (double index, int gridSize)
    {
        if (! (index >= 1.0))
            return 1;
        if (! (index <= (double) (gridSize - 1)))
            return gridSize - 1;
        return (std::int32_t) index;
    }

    constexpr int levelOffset (int bar)
    {
        int offset = 0;
        for (int k = 0; k < bar; ++k)
            offset += (Resonator::levelCapacity[(std::size_t) k] + 7) / 8 * 8;
        return offset;
    }
}

static_assert (levelOffset (Resonator::numBars) == Resonator::levelStride, "level blocks must tile one level");

Resonator::Resonator()
    : inputPeriod (twoPi),
      ln10 (std::log (10.0))
{
    for (int k = 0; k < numBars; ++k)
    {
        double* const base = levelStorage.data() + levelOffset (k);
        newest[(std::size_t) k] = base;
        current[(std::size_t) k] = base + levelStride;
        previous[(std::size_t) k] = base + 2 * levelStride;
    }

    // The engine configures the model after preparing it; until then a
    // default model at the base rate keeps every grid and index valid.
    for (int k = 0; k < numBars; ++k)
        setBarRigidity (k, ResonatorLimits::defaultRigidity[(std::size_t) k],
                        ResonatorLimits::defaultSustain, ResonatorLimits::defaultTone);

    for (int s = 0; s < numSprings; ++s)
    {
        const double position = ResonatorLimits::defaultSpringPosition[(std::size_t) s];
        setSpringPositions (s, position, position);
        setSpringLinearTerms (s, ResonatorLimits::defaultSpringFrequency,
                              ResonatorLimits::defaultSpringStiffness, ResonatorLimits::defaultSpringDecay);
        setSpringNonlinearity (s, ResonatorLimits::defaultSpringNonlinearity[(std::size_t) s],
                               ResonatorLimits::defaultGlobalNonlinearity);
    }
}

//==============================================================================
// Configuration

double Resonator::stabilityLoss (int bar) const
{
    // The frequency-dependent loss of the shortest decay times the parameters
    // allow (sustain 1, tone 10). The grid is sized for it, so every loss
    // setting the parameters can produce stays stable on the same grid.
    const double kappa = bars[(std::size_t) bar].kappa;
    const double xiLow = twoPi * 100.0 / kappa;
    const double xiHigh = twoPi * 1000.0 / kappa;
    return 6.0 * ln10 * (-4.5) / (xiLow - xiHigh);
}

void Resonator::setBarRigidity (int bar, double rigidity, double sustain, double tone)
{
    if (! isBar (bar))
        return;

    const auto k = (std::size_t) bar;
    ResonatorBar& record = bars[k];

    const double r = sanitise (rigidity, ResonatorLimits::rigidity, ResonatorLimits::defaultRigidity[k]);
    record.kappa = r * kappaSlope[k] * 0.01 + kappaBase[k];

    // The finest grid the explicit scheme tolerates at this time step.
    const double z = stabilityLoss (bar);
    const double kappa = record.kappa;
    const double intervals = std::floor (1.0 / std::sqrt (2.0 * dt * (z + std::sqrt (z * z + kappa * kappa))));

    int gridSize = gridSizeCap[k];
    if (intervals < (double) gridSize)   // false for NaN: a broken time step gets the cap
        gridSize = intervals < (double) minimumGridSize ? minimumGridSize : (int) intervals;

    record.gridSize = gridSize;
    record.spacing = 1.0 / gridSize;
    record.readIndexA = (std::int32_t) std::floor (gridSize * readFractionA[k]);
    record.readIndexB = (std::int32_t) std::floor (gridSize * readFractionB[k]);

    keepSpringsOnGrid (bar);
    setBarDecay (bar, sustain, tone);
}

void Resonator::keepSpringsOnGrid (int bar)
{
    // A smaller grid must not leave a spring attached beyond its end before
    // the spring positions are set again.
    const int gridSize = bars[(std::size_t) bar].gridSize;
    for (int s = 0; s < numSprings; ++s)
    {
        ResonatorSpring& spring = springs[(std::size_t) s];
        if (firstBarOf (s) == bar)
            spring.indexFirst = std::clamp (spring.indexFirst, 1, gridSize - 1);
        if (secondBarOf (s) == bar)
            spring.indexSecond = std::clamp (spring.indexSecond, 1, gridSize - 1);
    }
}

void Resonator::setBarDecay (int bar, double sustain, double tone)
{
    if (! isBar (bar))
        return;

    ResonatorBar& record = bars[(std::size_t) bar];
    const double s = sanitise (sustain, ResonatorLimits::sustain, ResonatorLimits::defaultSustain);
    const double t = sanitise (tone, ResonatorLimits::tone, ResonatorLimits::defaultTone);

    // Decay times at 100 Hz and at 1 kHz, turned into losses as 6 ln 10 / T.
    // The loss is an amplitude decay rate, so 60 dB take half of T: the bar
    // rings for sustain seconds at 100 Hz and for tone % of that at 1 kHz.
    const double decayLow = 2.0 * s;
    const double decayHigh = s * 2.0 * t * 0.01;

    // The squared wave number of the stiff bar at both frequencies; the loss
    // sigma0 + sigma1 x xi then meets both decay times.
    const double xiLow = twoPi * 100.0 / record.kappa;
    const double xiHigh = twoPi * 1000.0 / record.kappa;

    record.sigma0 = 6.0 * ln10 * (xiLow / decayHigh - xiHigh / decayLow) / (xiLow - xiHigh);
    const double sigma1 = 6.0 * ln10 * (1.0 / decayLow - 1.0 / decayHigh) / (xiLow - xiHigh);

    updateBarCoefficients (bar, sigma1);
    setBarCouplingFactor (bar);
}

void Resonator::updateBarCoefficients (int bar, double sigma1)
{
    if (! isBar (bar))
        return;

    // Beyond the loss the grid was sized for, the scheme would blow up.
    const double loss = std::isfinite (sigma1) ? std::clamp (sigma1, 0.0, stabilityLoss (bar)) : 0.0;

    ResonatorBar& record = bars[(std::size_t) bar];
    const double h = record.spacing;
    const double muSquared = record.kappa * record.kappa * dt * dt / (h * h * h * h);
    const double e = 4.0 * loss * dt / (h * h);
    const double d = 1.0 + record.sigma0 * dt;

    record.centre = (2.0 - 6.0 * muSquared - e) / d;
    record.endCentre = (2.0 - 5.0 * muSquared - e) / d;
    record.neighbour = (4.0 * muSquared + e / 2.0) / d;
    record.secondNeighbour = -muSquared / d;
    record.previousCentre = (record.sigma0 * dt - 1.0 + e) / d;
    record.previousNeighbour = -(e / 2.0) / d;
}

void Resonator::setBarCouplingFactor (int bar)
{
    if (! isBar (bar))
        return;

    const ResonatorBar& record = bars[(std::size_t) bar];
    const double g = dt * dt / ((1.0 + record.sigma0 * dt) * record.spacing);

    springs[(std::size_t) (2 * bar)].couplingFirst = g;
    springs[(std::size_t) (2 * bar + 1)].couplingFirst = g;
    springs[(std::size_t) wrap (2 * bar - 2, numSprings)].couplingSecond = -g;
    springs[(std::size_t) wrap (2 * bar - 1, numSprings)].couplingSecond = -g;
}

void Resonator::setSpringPositions (int spring, double pos1, double pos2)
{
    if (! isSpring (spring))
        return;

    const auto s = (std::size_t) spring;
    const double fallback = ResonatorLimits::defaultSpringPosition[s];
    const double first = sanitise (pos1, ResonatorLimits::position, fallback);
    const double second = sanitise (pos2, ResonatorLimits::position, fallback);

    // Even springs in the lower half of both bars, odd springs in the upper half.
    const double base = spring % 2 == 0 ? 0.01 : 0.51;
    const int gridFirst = bars[(std::size_t) firstBarOf (spring)].gridSize;
    const int gridSecond = bars[(std::size_t) secondBarOf (spring)].gridSize;

    springs[s].indexFirst = insideGrid (std::floor (gridFirst * (0.48 * first + base)), gridFirst);
    springs[s].indexSecond = insideGrid (std::floor (gridSecond * (0.48 * second + base)), gridSecond);

    separateSpringEnds();
}

void Resonator::separateSpringEnds()
{
    // On each bar the end of one spring and the start of the next spring of
    // the same parity share the bar's half; when they land on one grid point,
    // the start moves off it, even springs up the bar, odd springs down.
    for (int s = 0; s < numSprings; ++s)
    {
        const ResonatorSpring& ending = springs[(std::size_t) s];
        ResonatorSpring& starting = springs[(std::size_t) ((s + 2) % numSprings)];
        if (ending.indexSecond == starting.indexFirst)
            starting.indexFirst += s % 2 == 0 ? 1 : -1;
    }
}

void Resonator::setSpringOn (int spring, bool on)
{
    if (isSpring (spring))
        springs[(std::size_t) spring].on = on;
}

void Resonator::setSpringLinearTerms (int spring, double afreq, double stiffness, double t60)
{
    if (! isSpring (spring))
        return;

    moveSpringLinearTerms (spring, afreq, stiffness, t60);
    ResonatorSpring& record = springs[(std::size_t) spring];
    record.stiffnessTerm = record.stiffnessWalk = record.stiffnessTarget;
    record.stiffnessFramesLeft = 0;
    record.linearCoefficientNew = -record.stiffnessTerm - record.damping;
    record.linearCoefficientOld = record.damping - record.stiffnessTerm;
    record.moving = record.nonlinearFramesLeft > 0 || record.nonlinearCoefficient != record.nonlinearTarget;
}

void Resonator::moveSpringLinearTerms (int spring, double afreq, double stiffness, double t60)
{
    if (! isSpring (spring))
        return;

    const double frequency = sanitise (afreq, ResonatorLimits::springFrequency, ResonatorLimits::defaultSpringFrequency);
    const double scale = sanitise (stiffness, ResonatorLimits::springStiffness, ResonatorLimits::defaultSpringStiffness);
    const double decay = sanitise (t60, ResonatorLimits::springDecay, ResonatorLimits::defaultSpringDecay);

    const double w = 6.0 * frequency * scale;
    ResonatorSpring& record = springs[(std::size_t) spring];

    // The damper only ever takes energy out, and a softer spring stores
    // less: both at once. A stiffer one walks there, counted in model frames,
    // from the term in use, and waits for its budget on the way. A move to
    // the value it already heads for goes on as it is.
    record.damping = 6.0 * ln10 / (decay * dt);
    const double target = w * w / 2.0;
    if (target != record.stiffnessTarget)
    {
        record.stiffnessTarget = target;
        if (target <= record.stiffnessTerm)
        {
            record.stiffnessTerm = record.stiffnessWalk = target;
            record.stiffnessFramesLeft = 0;
        }
        else
        {
            const int frames = std::max (1, (int) std::lround (stiffnessRiseSeconds / dt));
            record.stiffnessWalk = record.stiffnessTerm;
            record.stiffnessStep = (target - record.stiffnessTerm) / frames;
            record.stiffnessFramesLeft = frames;
        }
    }

    record.linearCoefficientNew = -record.stiffnessTerm - record.damping;
    record.linearCoefficientOld = record.damping - record.stiffnessTerm;

    if (record.stiffnessTerm != record.stiffnessTarget)
        startMoving (record);
}

double Resonator::nonlinearCoefficientFor (int spring, double nonlin, double nonlinear) const
{
    const auto s = (std::size_t) spring;
    const double amount = sanitise (nonlin, ResonatorLimits::springNonlinearity, ResonatorLimits::defaultSpringNonlinearity[s]);
    const double scale = sanitise (nonlinear, ResonatorLimits::globalNonlinearity, ResonatorLimits::defaultGlobalNonlinearity);

    const double x = 0.1 * amount * scale;
    return -(x * x * x * x) / 2.0;
}

void Resonator::setSpringNonlinearity (int spring, double nonlin, double nonlinear)
{
    if (! isSpring (spring))
        return;

    ResonatorSpring& record = springs[(std::size_t) spring];
    record.nonlinearCoefficient = record.nonlinearWalk = record.nonlinearTarget = nonlinearCoefficientFor (spring, nonlin, nonlinear);
    record.nonlinearFramesLeft = 0;
    record.moving = record.stiffnessTerm != record.stiffnessTarget;
}

void Resonator::walkSpringNonlinearity (int spring, double nonlin, double nonlinear)
{
    if (! isSpring (spring))
        return;

    ResonatorSpring& record = springs[(std::size_t) spring];
    const double target = nonlinearCoefficientFor (spring, nonlin, nonlinear);
    if (target == record.nonlinearTarget)
        return;

    // Counted in model frames, so the walk sounds the same in any blocks.
    // It starts from the term in use, which may lag behind the last walk. A
    // rise walks the setting x (K = -x^4 / 2) in even steps, a fall the term.
    const bool rising = target < record.nonlinearCoefficient;
    const int frames = std::max (1, (int) std::lround ((rising ? nonlinearityRiseSeconds : nonlinearityFallSeconds) / dt));
    record.nonlinearTarget = target;
    record.nonlinearWalk = record.nonlinearCoefficient;
    record.nonlinearRising = rising;
    record.nonlinearStep = (target - record.nonlinearCoefficient) / frames;
    record.nonlinearSetting = std::sqrt (std::sqrt (-2.0 * record.nonlinearCoefficient));
    record.nonlinearSettingStep = (std::sqrt (std::sqrt (-2.0 * target)) - record.nonlinearSetting) / frames;
    record.nonlinearFramesLeft = frames;
    startMoving (record);
}

void Resonator::startMoving (ResonatorSpring& spring)
{
    // Nothing measured yet: the first step moves only what costs nothing.
    if (! spring.moving)
        spring.damperLoss = 0.0;
    spring.moving = true;
}

void Resonator::settleSpring (ResonatorSpring& spring)
{
    spring.nonlinearCoefficient = spring.nonlinearWalk = spring.nonlinearTarget;
    spring.nonlinearFramesLeft = 0;
    spring.stiffnessTerm = spring.stiffnessWalk = spring.stiffnessTarget;
    spring.stiffnessFramesLeft = 0;
    spring.linearCoefficientNew = -spring.stiffnessTerm - spring.damping;
    spring.linearCoefficientOld = spring.damping - spring.stiffnessTerm;
    spring.moving = false;
}

void Resonator::finishSpringWalks()
{
    for (ResonatorSpring& spring : springs)
        settleSpring (spring);
}

void Resonator::moveSpringTerms (ResonatorSpring& spring, double elongation, double elongationOld)
{
    // The last step of a walk lands on the target itself, whatever the
    // rounding of the steps before it.
    if (spring.nonlinearFramesLeft > 0)
    {
        spring.nonlinearSetting += spring.nonlinearSettingStep;
        const double setting = spring.nonlinearSetting * spring.nonlinearSetting;
        spring.nonlinearWalk = --spring.nonlinearFramesLeft == 0 ? spring.nonlinearTarget
                               : spring.nonlinearRising          ? -(setting * setting) / 2.0
                                                                 : spring.nonlinearWalk + spring.nonlinearStep;
    }
    if (spring.stiffnessFramesLeft > 0)
        spring.stiffnessWalk = --spring.stiffnessFramesLeft == 0 ? spring.stiffnessTarget
                                                                 : spring.stiffnessWalk + spring.stiffnessStep;

    // What the spring stores of the last two levels grows by these if the
    // terms move now: a rise of w^2 / 2 times the sum of the squares, a rise
    // of |K| times their product.
    const double squared = elongation * elongation;
    const double squaredOld = elongationOld * elongationOld;
    const double stiffnessRise = spring.stiffnessWalk - spring.stiffnessTerm;
    const double nonlinearRise = spring.nonlinearCoefficient - spring.nonlinearWalk;
    const double stiffnessCost = stiffnessRise != 0.0 ? stiffnessRise * (squared + squaredOld) : 0.0;
    const double nonlinearCost = nonlinearRise != 0.0 ? nonlinearRise * (squared * squaredOld) : 0.0;

    // A falling term gives energy back, which pays for a rise of the other.
    double budget = spring.damperLoss;
    double rising = 0.0;
    for (const double cost : { stiffnessCost, nonlinearCost })
    {
        if (cost > 0.0)
            rising += cost;
        else
            budget -= cost;
    }

    if (rising <= budget)
    {
        spring.stiffnessTerm = spring.stiffnessWalk;
        spring.nonlinearCoefficient = spring.nonlinearWalk;
    }
    else
    {
        // Both rises go the same share of the way, so together they add
        // just the budget.
        const double share = budget / rising;
        spring.stiffnessTerm = stiffnessCost > 0.0 ? spring.stiffnessTerm + share * stiffnessRise : spring.stiffnessWalk;
        spring.nonlinearCoefficient = nonlinearCost > 0.0 ? spring.nonlinearCoefficient - share * nonlinearRise
                                                          : spring.nonlinearWalk;
    }

    spring.linearCoefficientNew = -spring.stiffnessTerm - spring.damping;
    spring.linearCoefficientOld = spring.damping - spring.stiffnessTerm;
    spring.moving = spring.nonlinearFramesLeft > 0 || spring.stiffnessFramesLeft > 0
                    || spring.stiffnessTerm != spring.stiffnessTarget || spring.nonlinearCoefficient != spring.nonlinearTarget;
}

void Resonator::setInputBar (int bar)
{
    inputBar = std::clamp (bar, 0, numBars - 1);
}

void Resonator::setInputMovement (double amount)
{
    const double sweep = sanitise (amount, ResonatorLimits::inputMovement, ResonatorLimits::defaultInputMovement);
    inputIncrement = sweep * 0.005 * twoPi * dt;
}

//==============================================================================
// Per sample

void Resonator::reset()
{
    levelStorage.fill (0.0);
    for (DcBlocker& blocker : outputBlockers)
        blocker.reset();
    inputPhase = 0.0;
}

// The hot loop of the whole instrument: about 1,500 to 3,900 points per model
// sample. The interior runs through the shared vector rows; the AVX2 clone is
// picked at load time on machines that have it, the baseline clone runs
// everywhere else. Neither contracts to fused multiply-adds, so both give the
// same bits.
SKARNVEL_AVX2_CLONES
void Resonator::stepBar (double* __restrict next, const double* __restrict current,
                         const double* __restrict previous, int n,
                         double endCentre, double centre, double neighbour, double secondNeighbour,
                         double previousCentre, double previousNeighbour)
{
    next[1] = endCentre * current[1] + neighbour * (current[0] + current[2]) + secondNeighbour * current[3]
            + previousCentre * previous[1] + previousNeighbour * (previous[0] + previous[2]);

    StencilRows::run (next, current, previous, 2, n - 2,
                      { centre, neighbour, secondNeighbour, previousCentre, previousNeighbour });

    next[n - 1] = endCentre * current[n - 1] + neighbour * (current[n - 2] + current[n]) + secondNeighbour * current[n - 3]
                + previousCentre * previous[n - 1] + previousNeighbour * (previous[n - 2] + previous[n]);
}

void Resonator::step()
{
    for (std::size_t k = 0; k < (std::size_t) numBars; ++k)
    {
        double* const recycled = previous[k];
        previous[k] = current[k];
        current[k] = newest[k];
        newest[k] = recycled;

        const ResonatorBar& bar = bars[k];
        stepBar (newest[k], current[k], previous[k], bar.gridSize,
                 bar.endCentre, bar.centre, bar.neighbour, bar.secondNeighbour,
                 bar.previousCentre, bar.previousNeighbour);
    }

    // Springs act one after another: a later spring sees what earlier springs
    // did to a bar they share.
    for (int s = 0; s < numSprings; ++s)
    {
        ResonatorSpring& spring = springs[(std::size_t) s];

        // A spring that is off stores nothing: its terms may go anywhere.
        if (! spring.on)
        {
            if (spring.moving)
                settleSpring (spring);
            continue;
        }

        const auto a = (std::size_t) firstBarOf (s);
        const auto b = (std::size_t) secondBarOf (s);
        const int i = spring.indexFirst;
        const int j = spring.indexSecond;

        const double elongationNew = newest[a][i] - newest[b][j];
        const double elongation = current[a][i] - current[b][j];
        const double elongationOld = previous[a][i] - previous[b][j];

        if (spring.moving)
            moveSpringTerms (spring, elongation, elongationOld);

        const double q = spring.nonlinearCoefficient * elongation * elongation;
        const double p = q + spring.linearCoefficientNew;
        const double qOld = q + spring.linearCoefficientOld;
        const double m = (bars[a].mass / bars[b].mass) * spring.couplingSecond;

        // The force at the corrected new elongation, solved in closed form: the
        // two corrections change the new elongation by (couplingFirst - m) x F.
        const double force = (p * elongationNew + qOld * elongationOld) / (1.0 - (spring.couplingFirst - m) * p);

        newest[a][i] += spring.couplingFirst * force;
        newest[b][j] += m * force;

        // The damper's work this step: the budget of the next one.
        if (spring.moving)
        {
            const double stretch = elongationNew + (spring.couplingFirst - m) * force - elongationOld;
            spring.damperLoss = spring.damping * stretch * stretch;
        }
    }
}

void Resonator::applyInputForce (double force)
{
    const double sweep = std::sin (inputPhase);
    inputPhase += inputIncrement;
    if (inputPhase > inputPeriod)
        inputPhase -= inputPeriod;

    const auto bar = (std::size_t) inputBar;
    const int gridSize = bars[bar].gridSize;
    double* const level = newest[bar];

    // Each of the two points takes the full force, shared linearly between
    // the two grid points around it.
    const double x1 = (inputCentreLow - inputSweep * sweep) * gridSize;
    const double x2 = (inputCentreHigh + inputSweep * sweep) * gridSize;
    const double floor1 = std::floor (x1);
    const double floor2 = std::floor (x2);
    const int i1 = (int) floor1;
    const int i2 = (int) floor2;
    const double f1 = x1 - floor1;
    const double f2 = x2 - floor2;

    level[i1] += (1.0 - f1) * force;
    level[i1 + 1] += f1 * force;
    level[i2] += (1.0 - f2) * force;
    level[i2 + 1] += f2 * force;
}

void Resonator::readOutputs (float* destinations)
{
    for (std::size_t k = 0; k < (std::size_t) numBars; ++k)
    {
        const ResonatorBar& bar = bars[k];
        const double changeA = newest[k][bar.readIndexA] - current[k][bar.readIndexA];
        const double changeB = newest[k][bar.readIndexB] - current[k][bar.readIndexB];
        destinations[2 * k] = (float) outputBlockers[k].process (changeA);
        destinations[2 * k + 1] = (float) outputBlockers[numBars + k].process (changeB);
    }
}
