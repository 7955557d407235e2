#pragma once

#include <cstdint>

#include "engine/dsp/JitterLFO.h"
#include "engine/dsp/PulseGenerator.h"

// One voice of the plucked string, bowed string and pitched bar: a stiff,
// lossy string (a bar when the stiffness term is large) simulated by an
// explicit finite-difference scheme on two grids. Grid 0 sounds the note,
// grid 1 an octave higher, pulled slightly flat by the chorus amount; grid 1
// is heard only when plucked or struck. Both ends are simply supported.
//
// A grid of N intervals has the interior points 1..N-1, stored at indices
// 0..N-2 of each level array; the fixed ends are not stored. Indices N-1 and
// above are never written and stay 0 after reset.
//
// Bends and vibrato act on the stencil coefficients only; the grid sizes are
// chosen at the highest frequency a note can reach, so the scheme stays
// stable through any bend.
struct StringVoice
{
    static constexpr int grid0Capacity = 400;
    static constexpr int grid1Capacity = 260;
    static constexpr int maxGridSize0 = grid0Capacity - 1;
    static constexpr int maxGridSize1 = grid1Capacity - 1;
    // The scheme's edge rows need at least three interior points.
    static constexpr int minGridSize = 4;
    static_assert (grid0Capacity * sizeof (double) % 32 == 0 && grid1Capacity * sizeof (double) % 32 == 0,
                   "levels of whole 32-byte blocks");

    StringVoice();

    // The role pointers point into this object's own arrays.
    StringVoice (const StringVoice&) = delete;
    StringVoice& operator= (const StringVoice&) = delete;

    // Model rate (44100 or 48000 Hz): time step, the pulse's rate, the bow's
    // copies of the time step and the vibrato's time step. Call reset after.
    void prepare (double modelRate);

    // Silences and frees the voice: all levels zero, gain 1, bend 0.
    void reset();

    // Prepares both grids for a note. The bend frequencies are the targets of
    // a full upward and downward bend of grid 0 and grid 1. A bowed note's
    // frequencies may carry a tuning factor over the pitch it is to sound
    // (tuningRatio, 1 for none): the bow starts from that tuning and keeps
    // the heard pitch on the frequencies divided by it.
    void setNote (double noteFreq, double upFreq0, double downFreq0, double upFreq1, double downFreq1,
                  double sustain, double tone, double inharmonicity, double chorus, bool isPitchedBar,
                  double tuningRatio);

    // Starts the prepared note (velocity 0..1).
    void noteOn (double velocity);

    // Releases the voice: a fade of 5,000 samples (10,000 bowed), or 1,000
    // when quick. While a handed-over note waits, the release is kept for it
    // and the hand-over fade goes on unchanged.
    void noteOff (bool quick);

    // Gives this voice a new note (the arguments of setNote and noteOn): a
    // silent voice starts it at once. A sounding one is being stolen; one grid
    // cannot hold two notes and cannot be cleared while it rings without a
    // click, so the old note fades out over
    // handOverFadeSamples and the new one starts at the end of the fade,
    // with the pluck position of the moment of hand-over, keeping the bend,
    // timbre and vibrato depth sent to it meanwhile.
    void takeNote (double noteFreq, double upFreq0, double downFreq0, double upFreq1, double downFreq1,
                   double sustain, double tone, double inharmonicity, double chorus, bool isPitchedBar,
                   double velocity, double tuningRatio);

    // One time step of the grids; applies bends and vibrato first.
    void advance();

    // Applies the excitation to the newest level, runs the release fade and
    // reads the output at the pickup position (0..1 along the string).
    double nextSample (double pickup);

    // Stencil coefficients of a grid for its lowest mode to sound at the
    // frequency (a bend or vibrato target, or the note).
    void updateGridCoefficients (int grid, double frequency);

    // The squared wave and stiffness terms, the loss term e and the
    // denominator 1 + sigma0 k of a grid tuned to a frequency.
    struct StencilTerms
    {
        double lambdaSquared;
        double muSquared;
        double loss;
        double denominator;
    };
    StencilTerms stencilTerms (int grid, double frequency) const;
    bool highestModeStable (int grid, double frequency) const;
    void setSpacing (int grid, int intervals);
    double computeSigma1 (int grid, double kappa, double gamma) const;
    static void stepGrid (double* __restrict next, const double* __restrict current,
                          const double* __restrict previousLevel, int n,
                          double centreCoefficient, double endCentreCoefficient, double neighbourCoefficient,
                          double secondNeighbourCoefficient, double previousCentreCoefficient,
                          double previousNeighbourCoefficient);

    // Grid 0: three time levels whose roles rotate every step. Every level
    // starts on a 32-byte boundary (the sizes are whole multiples of it), so
    // that one peel aligns the vector rows of all three.
    double* newest[2];
    double* current[2];
    double* previous[2];
    alignas (32) double levels0[3][grid0Capacity];
    // Grid 1.
    alignas (32) double levels1[3][grid1Capacity];

    // Stencil coefficients, indexed by grid.
    double centre[2] = {};
    double endCentre[2] = {};
    double neighbour[2] = {};
    double secondNeighbour[2] = {};
    double previousCentre[2] = {};
    double previousNeighbour[2] = {};

    PulseGenerator pluck;

    // Bow constants.
    double bowTimeStep = 1.0 / 44100.0;
    double frictionNormalisation;        // sqrt(2e): the friction law peaks at 1
    double halfInverseTimeStep = 44100.0 * 0.5;

    JitterLFO vibrato;

    double noteFrequency = 261.63;
    double octaveFrequency = 523.26;
    double bendUpFrequency[2] = { 261.63, 523.26 };
    double bendDownFrequency[2] = { 261.63, 523.26 };

    double spacing[2] = { 0.25, 0.25 };
    // sin^2(pi h / 2) of each grid: the lowest mode's eigenvalue of the
    // second difference is -4 of these (over h^2).
    double lowestModeSineSquared[2] = { 0.1464466094067262, 0.1464466094067262 };
    double dt = 1.0 / 44100.0;
    static constexpr double pi = 3.14159265358979323846;

    double t60Low = 1.0;
    double t60High[2] = { 1.0, 1.0 };
    double sigma0[2] = {};
    double stiffnessTerm = 0.0;

    double pluckGainBase[2] = {};
    double pluckGain[2] = {};
    double pluckPosition = 0.2;

    double bend = 0.0;
    double bowForce = 0.0;
    double bowVelocity = 0.0;

    double gain = 1.0;
    double gainDecrement = 0.0003;
    double vibratoDepth = 0.0;
    double mpeValue = 0.5;
    double bowPressure = 0.0;
    // Model samples left in which the bow's drive stays at most at rest.
    int32_t bowSettleSamples = 0;
    // The bow's force at rest relative to that at the usual bow position.
    double bowForceScale = 1.0;
    // Near the bridge the stroke starts further from it and the bow moves
    // to its place while the stroke settles (see bowStartsFrom): the bow
    // position and force scale it moves from and to. Equal ends: it stays.
    double bowStartPosition = 0.0;
    double bowEndPosition = 0.0;
    double bowStartForceScale = 1.0;
    double bowEndForceScale = 1.0;
    // The level of a soft stroke rises with this gain (1 once it has risen).
    double attackGain = 1.0;
    double attackStep = 0.0;

    // The bowed grid's tuning follows what it sounds. A bowed stiff string
    // does not sound its lowest mode but the period of its stick-slip
    // motion, which lies up to tens of cents off that mode, by an amount no
    // formula gives: it changes with the grid, the stiffness, the losses and
    // the bow's place, and some settings have more than one such motion. So
    // each slip is timed against a reference running at the pitch the note
    // is to sound (bent, with vibrato), and grid 0 is retuned by the error,
    // as a player's finger follows the ear; the string's fundamental, also
    // compared with the reference, tells where the slips are to be led.
    bool bowFollowsPitch = true; // off only to measure the scheme itself
    double pitchRatio = 1.0;     // of the note's frequencies over the pitch to sound
    double bowTuning = 1.0;      // the bow's own factor on grid 0's frequency
    double bowFrequencyLimit = 0.0; // the grid is stable up to this
    double bowTarget = 261.63;      // the reference's frequency
    // The reference's periods since this note's latest slips under the bow,
    // newest first; slipCount of them hold one. A motion may slip more than
    // once a period.
    static constexpr int slipMemory = 3;
    double slipAges[slipMemory] = {};
    int32_t slipCount = 0;
    // How many slips back the last slip found one a period before (0:
    // none), and how many slips in a row found one at that same depth.
    int32_t lastSlipDepth = 0;
    int32_t periodicSlips = 0;
    // True while the grid cannot be tuned as high as the pitch asked of it.
    bool bowTuningCapped = false;
    // The string's fundamental, taken at the middle of grid 0, is turned
    // down by the reference (a phasor at its frequency, conjugated) and
    // summed over each of the reference's periods; the phase the sum gains
    // from one period to the next is how far the fundamental runs ahead.
    double referenceCos = 1.0;
    double referenceSin = 0.0;
    double referenceStepFor = 0.0; // the reference frequency the step below is for
    double referenceStepCos = 1.0;
    double referenceStepSin = 0.0;
    double fundamentalSum[2] = {};
    double anchorSum[2] = {};  // the sum over the period the error is taken from
    double periodCycles = 0.0; // the reference's cycles in this period's sum
    int32_t periodsSummed = 0; // 1 once anchorSum holds a whole period
    // The slips' errors the bow retuned by in this period, and how many.
    double slipLateSum = 0.0;
    int32_t slipsHeard = 0;
    // How much later (in periods) the fundamental runs than the slips, over
    // the last several periods; the slips are timed against it.
    double fundamentalOffset = 0.0;
    // Periods left, after a bend stepped the pitch, before fundamentalOffset
    // moves again.
    int32_t periodsToListen = 0;
    double lastRelative = 0.0;
    bool slipArmed = false;
    // The pitch (bent, with vibrato) and the bow speed that grid 0's motion
    // was last scaled for; see scaleBowedMotion.
    double motionFrequency = 261.63;
    double motionBowVelocity = 0.0;

    int32_t gridSize[2] = { minGridSize, minGridSize };
    int32_t excitationIndex[2] = { 1, 1 };

    bool active = false;
    bool released = false;
    bool bowed = false;
    bool pitchedBar = false;
    bool mpe = false;

    // True while the coefficients are tuned away from the note (by a bend or
    // the vibrato), so that the first step without either tunes them back.
    bool coefficientsDetuned = false;

    // About 1.5 ms at the model rate: short enough that the new note is not
    // heard late, long enough that the old one does not click.
    static constexpr double handOverFadeSamples = 64.0;

    // The note handed over while the old one fades; valid while noteWaiting.
    struct WaitingNote
    {
        double frequencies[5] = {}; // note, bend up and down of grid 0, of grid 1
        double sustain = 0.0;
        double tone = 0.0;
        double inharmonicity = 0.0;
        double chorus = 0.0;
        double velocity = 0.0;
        double pitchRatio = 1.0;
        double pluckPosition = 0.0; // as at the note-on: the plug-in rewrites it every block
        bool pitchedBar = false;
        bool released = false; // its note-off came before it started
    };
    WaitingNote waitingNote;
    bool noteWaiting = false;

private:
    void startWaitingNote();
    // The bowed grid's excitation index, and the bow's force at rest
    // relative to that at the usual bow position, at a bow position (0..1).
    int bowIndex (double position) const;
    double restingForceScale (double position) const;
    // Puts the bow where it has come to on its way from where the stroke
    // started to its place; called while the stroke settles.
    void moveBowTowardsBridge();
    // Times a slip of the bowed string against the reference and retunes
    // grid 0 by the error, and once a period compares the fundamental with
    // the reference; `relative` is the string's velocity at the bow less
    // the bow's, before friction.
    void followSlip (double relative);
    // Scales grid 0's newest displacements and its velocities, each by its
    // own factor.
    void scaleBowedMotion (double displacementFactor, double velocityFactor);
};
