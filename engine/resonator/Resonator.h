#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/DcBlocker.h"
#include "engine/resonator/ResonatorBar.h"
#include "engine/resonator/ResonatorSpring.h"

// The instrument's body: five stiff bars, each an explicit finite-difference
// scheme on its own grid, joined in a ring by ten nonlinear damped springs.
// Spring s joins bar s / 2 (its first bar) to bar (s / 2 + 1) mod 5 (its
// second bar); even springs sit in the lower half of both bars, odd springs
// in the upper half. Every excitation is pushed into one bar as a force, and
// the sound is read back as ten velocity signals, two per bar.
//
// All storage lives inside the object. Each bar has three time levels whose
// roles (newest, current, previous) rotate by pointer every step, so no value
// is ever copied between levels and nothing is allocated.
//
// Energy. The bars are explicit, each grid sized for the stiffest, lossiest
// bar the parameters allow, so a bar's own energy is never negative. Each
// spring's force is solved implicitly, in closed form, on the elongation eta
// at the new and old levels:
//   F = -(w^2/2)(eta+ + eta-) + K eta^2 (eta+ + eta-) - damping (eta+ - eta-),
// with K <= 0; the solve's denominator is never below 1, and the spring
// stores (w^2/2)(eta+^2 + eta^2) + |K| eta+^2 eta^2, never negative, however
// far it is stretched. With fixed terms the whole ring therefore holds no
// more energy than the excitation has put in: no state, however stretched,
// can make it grow, and the cubic term cannot carry a bar past the scheme's
// limit.
//
// What can put energy in is a term that moves: raising w^2 or |K| at a step
// adds the rise times (eta^2 + eta-^2), or eta^2 eta-^2, to what the spring
// stores, at once. A spring that was soft or off lets the bars drift far
// apart, so stiffening it then throws a burst of many times full scale into
// the bars, however slowly the term walks. So a live change never adds more in
// a step than the spring's damper took out in the step before: lowering a term
// takes energy out and goes its nominal way (and pays for a rise of the
// other), a rise goes as far as that budget allows. The elongation crosses
// zero twice a period of the spring's motion, where a rise costs next to
// nothing, so a term catches up with its nominal path (below) within a few
// half periods; at rest it keeps to it. The guarantee of fixed terms then
// holds whatever path the springs' terms take. The dampers only ever take
// energy out and change at once. Where the budget allows the whole step, as
// in a gentle move under a soft chord, the terms follow their nominal paths.
// A bar held aside (the long, soft bar 0 drifts far under a steady push)
// keeps the elongation off zero: there a rise waits until the bars come
// together, as stiffening then would yank the bar back.
//
// The budget keeps the energy, not where it goes. A spring that joins a heavy
// ringing bar to a light one and stiffens at once makes the two beat: nearly
// all the heavy bar's energy swings into the light one, at about twice the
// speed, so the light bar rings out twice as loud as anything the patch plays.
// Coupled slowly against that beat, the bars' motion follows the spring and
// the light bar takes only its share. So a rise also walks, and the budget
// can only slow it further: the stiffness over stiffnessRiseSeconds in equal
// steps of w^2 / 2, the cubic term over nonlinearityRiseSeconds in equal steps
// of its setting x (K = -x^4 / 2). With the bars far apart, the cubic term
// couples them hard at a small fraction of its value; equal steps of K would
// hand over most of that coupling in the first milliseconds however long the
// walk, equal steps of x start it gently. Falls go as they did: the stiffness
// at once, the cubic term over nonlinearityFallSeconds in equal steps of K.
//
// The configuration setters hold every value they receive within the range
// the scheme is built for (rigidity 0..100, spring positions 0..1 and the
// parameters' own ranges; anything non-finite takes its default), so a bad
// host state or preset can never push an index out of a grid, make a grid
// outgrow its storage, or plant a NaN. The per-sample operations then run
// without checks.
struct Resonator
{
    static constexpr int numBars = 5;
    static constexpr int numSprings = 10;
    static constexpr int numOutputs = 10;

    // Largest grid (number of intervals) per bar, and the points each level
    // holds (0..gridSize).
    static constexpr std::array<int, numBars> gridSizeCap { 1405, 769, 769, 487, 487 };
    static constexpr std::array<int, numBars> levelCapacity { 1406, 770, 770, 488, 488 };

    // One level of all five bars, each bar's block padded to whole cache lines.
    static constexpr int levelStride = 1408 + 776 + 776 + 488 + 488;

    // Only a broken time step could ask for fewer intervals than this; it
    // keeps the two stencil ends and every attachment point apart.
    static constexpr int minimumGridSize = 16;

    Resonator();
    Resonator (const Resonator&) = delete;             // the role pointers aim into this object
    Resonator& operator= (const Resonator&) = delete;

    // --- Configuration -----------------------------------------------------
    // Grid size, spacing, stiffness and read-out points of a bar from its
    // rigidity (0..100), then its losses through setBarDecay. The levels are
    // not cleared: a rigidity change is followed by reset().
    void setBarRigidity (int bar, double rigidity, double sustain, double tone);

    // Losses of a bar from its decay time at 100 Hz (2 x sustain seconds,
    // sustain 1..15) and at 1 kHz (a tone percentage, 10..90, of that).
    void setBarDecay (int bar, double sustain, double tone);

    // The six stencil coefficients from dt, sigma0, sigma1, kappa and h.
    void updateBarCoefficients (int bar, double sigma1);

    // Writes the bar's coupling factor into the four springs that end on it.
    void setBarCouplingFactor (int bar);

    // Attachment points of a spring (positions 0..1 along its half of each
    // bar), then the pass that keeps neighbouring springs of the same parity
    // off a shared grid point. Call after every bar has its grid size.
    void setSpringPositions (int spring, double pos1, double pos2);
    void setSpringOn (int spring, bool on);
    // The linear terms and the cubic term at once (a rebuild, a test), or
    // moved to as a live change (a host's jump, a controller): the damping
    // and a softer spring at once, a stiffer one along a walk over
    // stiffnessRiseSeconds of model frames, the cubic term along one over
    // nonlinearityRiseSeconds up or nonlinearityFallSeconds down, each as
    // far as the energy budget above allows. A move to the value a spring
    // already heads for goes on as it is.
    void setSpringLinearTerms (int spring, double afreq, double stiffness, double t60);
    void moveSpringLinearTerms (int spring, double afreq, double stiffness, double t60);
    void setSpringNonlinearity (int spring, double nonlin, double nonlinear);
    void walkSpringNonlinearity (int spring, double nonlin, double nonlinear);
    // Every move done: the springs take their targets now (at rest).
    void finishSpringWalks();

    static constexpr double stiffnessRiseSeconds = 0.01;
    static constexpr double nonlinearityRiseSeconds = 0.1;
    static constexpr double nonlinearityFallSeconds = 0.02;

    void setInputBar (int bar);
    void setInputMovement (double amount);  // 0..100, a sweep of amount x 0.005 Hz

    // --- Per model sample, in this order --------------------------------------
    void step();
    void applyInputForce (double force);
    // Ten values: bar 0 point A, bar 0 point B, bar 1 point A, ... bar 4 point B.
    void readOutputs (float* destinations);

    // Clears the levels, the output blockers and the input phase; settings stay.
    void reset();

    // One bar's update of points 1..n-1 of the new level.
    static void stepBar (double* next, const double* current, const double* previous, int n,
                         double endCentre, double centre, double neighbour, double secondNeighbour,
                         double previousCentre, double previousNeighbour);

    static constexpr int firstBarOf (int spring)  { return spring / 2; }
    static constexpr int secondBarOf (int spring) { return (spring / 2 + 1) % numBars; }

    // --- State -----------------------------------------------------------------
    std::array<ResonatorBar, numBars> bars {};
    std::array<ResonatorSpring, numSprings> springs {};

    // Point A of bars 0..4, then point B of bars 0..4.
    std::array<DcBlocker, numOutputs> outputBlockers;

    std::array<double*, numBars> newest {};
    std::array<double*, numBars> current {};
    std::array<double*, numBars> previous {};

    double inputPhase = 0.0;      // radians
    double inputIncrement = 0.0;  // radians per sample
    double inputPeriod;           // 2 pi
    std::int32_t inputBar = 0;

    double dt = 1.0 / 44100.0;    // written by the engine's preparation before reset()

    const double ln10;

private:
    void separateSpringEnds();
    static void moveSpringTerms (ResonatorSpring& spring, double elongation, double elongationOld);
    static void settleSpring (ResonatorSpring& spring);
    static void startMoving (ResonatorSpring& spring);
    double nonlinearCoefficientFor (int spring, double nonlin, double nonlinear) const;
    double stabilityLoss (int bar) const;
    void keepSpringsOnGrid (int bar);

    alignas (64) std::array<double, 3 * levelStride> levelStorage {};
};

// Values the configuration falls back to, and the ranges it holds its inputs
// in: those of the rigidity dial, the spring position sliders and the
// resonator's parameters.
namespace ResonatorLimits
{
    struct Range
    {
        double minimum, maximum;
    };

    inline constexpr Range rigidity { 0.0, 100.0 };
    inline constexpr Range position { 0.0, 1.0 };
    inline constexpr Range sustain { 1.0, 15.0 };
    inline constexpr Range tone { 10.0, 90.0 };
    inline constexpr Range springFrequency { 0.0, 100.0 };
    inline constexpr Range springStiffness { 0.2, 1.5 };
    inline constexpr Range springDecay { 10.0, 100.0 };
    inline constexpr Range springNonlinearity { 0.0, 100.0 };
    inline constexpr Range globalNonlinearity { 0.2, 2.0 };
    inline constexpr Range inputMovement { 0.0, 100.0 };

    inline constexpr std::array<double, Resonator::numBars> defaultRigidity { 20.0, 10.0, 15.0, 10.0, 15.0 };
    inline constexpr std::array<double, Resonator::numSprings> defaultSpringPosition
        { 0.7, 0.4, 0.72, 0.42, 0.74, 0.44, 0.76, 0.46, 0.78, 0.48 };
    inline constexpr std::array<double, Resonator::numSprings> defaultSpringNonlinearity
        { 10.0, 20.0, 30.0, 40.0, 50.0, 40.0, 30.0, 20.0, 10.0, 10.0 };
    inline constexpr double defaultSustain = 5.0;
    inline constexpr double defaultTone = 60.0;
    inline constexpr double defaultSpringFrequency = 20.0;
    inline constexpr double defaultSpringStiffness = 1.0;
    inline constexpr double defaultSpringDecay = 40.0;
    inline constexpr double defaultGlobalNonlinearity = 1.0;
    inline constexpr double defaultInputMovement = 0.0;
}
