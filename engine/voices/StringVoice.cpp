#include "engine/voices/StringVoice.h"
#include "engine/dsp/StencilRows.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // 6 ln 10: converts a 60 dB decay time into a loss coefficient.
    constexpr double sixLnTen = 13.815510557964274;

    // Frequencies below the lowest note's (32.7 Hz) are not modelled, but
    // for the 40 cents that the bowed tuning may pull its grid down.
    constexpr double lowestFrequency = 31.95;

    // Headroom above the highest bend for the vibrato's 2.4 % swing.
    constexpr double vibratoHeadroom = 1.024;

    // How far the bow may retune its grid from where it started: 50 cents
    // down (2^(-50/1200)) and 20 up (2^(20/1200)). Measured over the
    // keyboard and the settings' ranges, the retuning stays within -24 and
    // +20 cents. The retuning changes the stencil's coefficients only, never
    // the grid, so a bowed grid is sized with the upward reach on top of the
    // bends' and the vibrato's: a fully bent or swung note on a grid the bow
    // has tuned up still reaches its target.
    constexpr double lowestBowTuning = 0.97153194115360586;
    constexpr double highestBowTuning = 1.0116194403019225;

    // A slip is the string at the bow moving this much faster than the bow
    // (in the friction law's units, in which the friction is strongest at a
    // relative speed of 0.71): well past what the bow can hold, and well
    // beyond the ripples that run past the bow while it sticks. The next
    // slip is timed once the string has come back close to the bow.
    constexpr double slipThreshold = -1.2;
    constexpr double stickThreshold = -0.5;

    // The share of each slip's timing error that retunes the grid, the
    // largest error (in periods) that counts, and how many slips in a row
    // must each come a period after the last within it: larger errors come
    // from a stroke that has not yet found its one-slip motion, or from a
    // motion with more slips per period, and tell nothing about the pitch.
    constexpr double bowTuningGain = 0.3;
    constexpr double lockedError = 0.03;
    constexpr int periodicSlipsToListen = 3;
    // The share of each period's difference between the fundamental's error
    // and the slips' that moves the running difference the slips are timed
    // against (about five periods to settle).
    constexpr double offsetShare = 0.2;
    // A step of the pitch asked for, from one time step to the next, that
    // marks a bend or its release (about a cent; the vibrato moves it at
    // most 0.03 cents a step), and how many periods the running difference
    // then stays as it was.
    constexpr double pitchStep = 0.0006;
    constexpr int periodsAfterStep = 6;

    constexpr double vibratoRate = 5.6;

    // While it sticks, a bowed string moves with the bow, and each period it
    // crosses its width and back: so the speeds of its motion go with the
    // bow's, and its width with the bow's speed over the frequency. A bend or
    // the vibrato retunes the grid, and the wheel or an MPE note's Y axis
    // changes the bow's speed, but both leave the string in the motion of
    // before, which it then takes up to 100 ms to shed, breaking up on the
    // way: released at once from a full bend down, the string is 12 % too
    // wide, and the pitch swings 5 to 10 cents before it settles. So the
    // string's motion is scaled along with them, in steps of no more than
    // this share: too fine to hear, coarse enough that a vibrato or a moving
    // Y axis costs a pass over the grid only every few milliseconds.
    constexpr double motionStep = 0.001;

    int gridSizeFor (double bound, int maxGridSize)
    {
        // A NaN or tiny bound (from inputs outside the parameter ranges) must
        // still give a size that keeps every row of the stencil inside.
        if (! (bound >= StringVoice::minGridSize))
            return StringVoice::minGridSize;
        if (bound >= maxGridSize + 1)
            return maxGridSize;
        return static_cast<int> (bound);
    }

    // Without MPE the pitch wheel (-1..1) drives the bow: 0.5 at rest, up to
    // 1 pushed up. Pulled down it eases the bow only to 0.4: a bowed string
    // keeps its stick-slip motion only above a smallest bow force and speed.
    // Below about 0.4 the bow no longer starts a note, below about 0.2 it no
    // longer keeps one going, and the string falls silent.
    constexpr double restDrive = 0.5;
    constexpr double easedDrive = 0.4;

    double wheelDrive (double b)
    {
        if (b < 0.0)
            return restDrive + (restDrive - easedDrive) * b * b * b;
        return (b * b + 1.0) * restDrive;
    }

    // A bow that starts its stroke at full drive (the wheel held up before the
    // note, an MPE note without controller 74 or low on its Y axis) often
    // never builds the string's one-slip-per-period motion: the
    // string settles into a quieter one, 5 to 9 dB down, which the high force
    // then holds. A stroke that starts at the resting drive builds that
    // motion within a few tens of milliseconds (longest at the softest
    // velocities), and more force after that only makes it louder. So the
    // bow keeps at most the resting drive for this long after the note-on;
    // the resting drive itself, and any eased drive, are not changed.
    constexpr double bowSettleTime = 0.2;

    // A soft stroke, started at the low force and speed a soft velocity
    // gives, often never builds the one-slip motion either: at some notes
    // the string settles into two or three slips a period, sounding the
    // octave or the twelfth up to tens of dB above the note, which the
    // resting force then holds. Strokes from this velocity up build it at
    // every note. So the bow starts no softer than this, and a softer
    // velocity instead lets the string's level rise slowly, over up to
    // softAttackTime for the softest, as a gentle stroke's does.
    constexpr double firmStroke = 0.708;
    constexpr double softAttackTime = 0.2;

    // The bow's place along the string (0..1) at a bow position (0..1), as
    // the bowed excitation index takes it.
    constexpr double bowPlace (double position) { return 0.02 + 0.15 * std::clamp (position, 0.0, 1.0); }

    // The bow's force at rest is set for the usual bow position (70). Off
    // it, the string keeps its one-slip motion only with less force: with
    // the same force it falls, at some notes, into a motion with two or
    // three slips a period that sounds the octave and wanders in pitch.
    // Measured over the keyboard, the force falls as a power of the place
    // on either side.
    constexpr double usualBowPlace = bowPlace (0.7);
    constexpr double forceFallTowardsBridge = 0.38;
    constexpr double forceFallAwayFromBridge = 1.0;

    // The lowest partials' decay time at the default sustain.
    constexpr double usualLowestDecay = 14.0;

    // Bow position 20: from here towards the bridge the force at rest is
    // floored (below), and a stiff string's is lifted.
    constexpr double floorFromPlace = 0.05;

    // The bowed string's stiffness term: this with no inharmonicity, plus
    // this span times its share at full inharmonicity.
    constexpr double bowedStiffnessBase = 0.0001;
    constexpr double bowedStiffnessSpan = 0.0005;

    // But towards the bridge the string needs more force, not less, for the
    // bow to take it along at all (the smallest force that starts it grows
    // as the bow nears the bridge, and with the losses of the string), and
    // with the fall above the force fell below it: from bow position 20 down
    // the notes stayed silent, below 10 all of them. So the force at rest is
    // floored: at 0.85 of the usual one from bow position 20 (place 0.05) up,
    // rising to 1.8 at position 0, where, measured over the keyboard at every
    // velocity, every note speaks. The lowest notes (below 62 Hz at the
    // default sustain, proportionally lower with a longer one) start at
    // position 20 with the fall alone, and with the floor fall into two or
    // three slips a period there; so from position 18 up the floor fades out
    // between 82 and 62 Hz. Nearest the bridge the partials no longer lock
    // into one series and the tone roughens, as a bow at the bridge does.
    double startingForceScale (double place, double frequency, double lowestDecay)
    {
        constexpr double fullFromPlace = 0.047; // bow position 18
        constexpr double atFrom = 0.85;
        constexpr double atBridge = 1.8;
        const double towardsBridge = std::max (0.0, (floorFromPlace - place) / (floorFromPlace - bowPlace (0.0)));
        const double rampToBridge = atFrom + (atBridge - atFrom) * towardsBridge;
        const double decayedFrequency = frequency * usualLowestDecay / std::max (lowestDecay, 0.1);
        const double lowNoteFade = std::clamp ((decayedFrequency - 61.7) / (82.4 - 61.7), 0.0, 1.0);
        const double nearBridge = std::clamp ((floorFromPlace - place) / (floorFromPlace - fullFromPlace), 0.0, 1.0);
        return rampToBridge * (lowNoteFade + (1.0 - lowNoteFade) * nearBridge);
    }

    // A stiff string needs a firmer bow still: its partials spread out of
    // one harmonic series, so the sharp corner of the one-slip motion, which
    // the bow must catch each period, is smeared, and the smallest force that
    // keeps it grows. Measured over the keyboard at full inharmonicity, with
    // the floor above alone some notes between bow positions 11 and 19 stayed
    // 24 to 29 dB below the same note at 70; with the force there 19 % higher
    // every one speaks (the level against the force is ragged, so nearby
    // amounts leave others short). From position 10 down the floor already
    // holds them, and more force there spoils the bends, so the lift starts
    // at 11. It grows with the inharmonicity, read back from the bowed
    // stiffness term, and the usual string keeps its force.
    constexpr double stiffLiftFromPlace = bowPlace (0.105); // bow position 11 up
    constexpr double stiffLift = 1.19;

    // The inharmonicity (0..1) a bowed string was set with, read back from
    // its stiffness term.
    double bowedInharmonicity (double stiffnessTerm)
    {
        return std::clamp ((stiffnessTerm - bowedStiffnessBase) / bowedStiffnessSpan, 0.0, 1.0);
    }

    double stiffStringLift (double place, double stiffnessTerm)
    {
        if (place < stiffLiftFromPlace || place >= floorFromPlace)
            return 1.0;
        const double inharmonicity = bowedInharmonicity (stiffnessTerm);
        return 1.0 + (stiffLift - 1.0) * inharmonicity;
    }

    // Away from the bridge a stiff string asks for less force instead: at
    // the usual force its lowest notes slip a second time, late in the
    // period, every five or so periods, and each time the slips' timing
    // jumps by a hundredth of a period. Once the grid is retuned (a bend or
    // its release) that goes on for seconds, the pitch swinging 10 to 20
    // cents with it, and the bow, which hears only the slips between the
    // extra ones, walks its tuning to and fro; pressed harder still, as at
    // full bow force, the note hunts. Measured over the keyboard at full
    // inharmonicity, 10 % less force holds the one-slip motion through every
    // bend and its release and at full force; 6 % less does not yet. The
    // ease grows with the inharmonicity. It comes in from bow position 20 to
    // 30, so that nearer the bridge, where a stiff string needs its lift, the
    // force stays, and goes out again from the usual bow position to 100,
    // where the force has already fallen and less would leave the lowest
    // notes slipping twice a period, an octave up.
    constexpr double stiffEase = 0.9;
    constexpr double easeFromPlace = bowPlace (0.2);
    constexpr double easeFullPlace = bowPlace (0.3);

    double stiffStringEase (double place, double stiffnessTerm)
    {
        const double inharmonicity = bowedInharmonicity (stiffnessTerm);
        const double away = std::clamp (std::min ((place - easeFromPlace) / (easeFullPlace - easeFromPlace),
                                                  (bowPlace (1.0) - place) / (bowPlace (1.0) - usualBowPlace)),
                                        0.0, 1.0);
        return 1.0 - (1.0 - stiffEase) * inharmonicity * away;
    }

    // Nearer the bridge than this bow position the string has, beside its
    // one-slip motion, a quiet one in which the short stretch between the
    // bow and the bridge rings on its own and the string slips some 25
    // times a period, 20 to 30 dB down; which of the two a stroke there
    // builds hangs on the finest details of its start, so that, measured
    // over the keyboard, notes fell into the quiet one here and there at
    // any force and stroke tried. From this position out every stroke
    // builds the one-slip motion, and the string keeps it while the bow
    // moves towards the bridge (the motion's shape does not depend on where
    // it is bowed, only the share of the period it slips). So a stroke
    // nearer the bridge starts here, as a player starting a note at the
    // bridge does, and the bow moves to its place over the last bowMoveTime
    // of the settling stroke, pressing harder as the force at rest there
    // asks.
    constexpr double bowStartsFrom = 0.2;
    constexpr double bowMoveTime = 0.15;

    // While the string sticks to the bow, ripples run to and fro between
    // the bow and the bridge, one round trip in the share of the period
    // that the bow's place gives. Where the string's length is one of these
    // many times the bow's distance from the bridge, they arrive as the
    // string is about to let go of the bow and shift its release: measured
    // over notes 28-84 at bow positions 20-100 (the grid point, not the
    // bow's nominal place, counts), the one-slip motion there drifts up to
    // 9 cents sharp in the first half second, then breaks into two or three
    // slips a period, and settles up to 4 cents off, by then retuned; the
    // heavier the bow, the more often. A grid point on either side keeps it
    // within a cent or two. So the bow takes the next grid point out of
    // these bands (the nearer the bridge first). Elsewhere no such band
    // showed.
    constexpr double rippleBands[][2] = { { 5.69, 5.81 }, { 6.19, 6.31 }, { 7.36, 7.48 }, { 8.41, 8.52 } };

    // True when the bow at grid point `point` of `intervals` sits in one of
    // those bands.
    bool ripplesMeetTheRelease (int point, int intervals)
    {
        const double lengths = static_cast<double> (intervals) / point;
        for (const auto& band : rippleBands)
            if (lengths > band[0] && lengths < band[1])
                return true;
        return false;
    }

    // Pressed harder than this (at the usual bow position, where the force at
    // rest is 0.8; scaled with it elsewhere), by the wheel pushed up or an
    // MPE note low on its Y axis, the string no longer slips once a period
    // but several times at wandering times: the note grows rough, sounds up
    // to 40 cents off and wobbles, and grows no louder. Measured over the
    // keyboard, 0.9 holds the one-slip motion at every note. So the force
    // stops here; the wheel or the Y axis still moves the bow's speed,
    // which is what makes the note louder.
    constexpr double heaviestForce = 0.9;

    int clampIndex (int index, int gridSize)
    {
        return std::clamp (index, 0, gridSize - 2);
    }
}

StringVoice::StringVoice()
    : levels0 {}, levels1 {}, frictionNormalisation (std::sqrt (2.0 * std::exp (1.0)))
{
    newest[0] = levels0[0];
    current[0] = levels0[1];
    previous[0] = levels0[2];
    newest[1] = levels1[0];
    current[1] = levels1[1];
    previous[1] = levels1[2];

    pluck.halfCosine = true;
    vibrato.chaosState = 0.1;
}

void StringVoice::prepare (double modelRate)
{
    dt = 1.0 / modelRate;
    pluck.prepare (modelRate);
    bowTimeStep = dt;
    halfInverseTimeStep = 1.0 / (2.0 * dt);
    vibrato.prepare (dt);
}

void StringVoice::reset()
{
    std::fill (&levels0[0][0], &levels0[0][0] + 3 * grid0Capacity, 0.0);
    std::fill (&levels1[0][0], &levels1[0][0] + 3 * grid1Capacity, 0.0);
    gain = 1.0;
    gainDecrement = 0.0003;
    mpeValue = 0.5;
    active = false;
    released = false;
    noteWaiting = false;
    bend = 0.0;
}

double StringVoice::computeSigma1 (int grid, double kappa, double gamma) const
{
    // Frequency-dependent loss, fitted so that partials near 1 kHz decay in
    // t60High while the lowest ones decay in t60Low.
    const double omega = 2.0 * pi * 1000.0;
    const double gammaSquared = gamma * gamma;
    const double xi = (std::sqrt (4.0 * kappa * kappa * omega * omega + gammaSquared * gammaSquared) - gammaSquared)
                      / (2.0 * kappa * kappa);
    return sixLnTen / xi * (1.0 / t60High[grid] - 1.0 / t60Low);
}

StringVoice::StencilTerms StringVoice::stencilTerms (int grid, double frequency) const
{
    const double k = dt;
    const double b = stiffnessTerm;

    // Stiffness and loss are those of the continuous stiff string whose
    // fundamental is the requested frequency.
    const double gamma = 2.0 * frequency / std::sqrt (1.0 + b);
    const double kappa = std::sqrt (b) * gamma / pi;
    const double h = spacing[grid];
    const double mu = k * kappa / (h * h);

    StencilTerms terms;
    terms.muSquared = mu * mu;
    terms.loss = 2.0 * computeSigma1 (grid, kappa, gamma) * k / (h * h);
    terms.denominator = 1.0 + sigma0[grid] * k;

    // The wave term is then chosen so that the scheme itself, not the
    // continuous string, has its lowest mode at the frequency: on the coarse
    // grids of high, stiff notes the difference operators fall short of the
    // derivatives and would leave that mode tens of cents flat. With both
    // ends simply supported, mode 1 is sin(pi x) sampled on the grid and its
    // two roots r exp(+-j w k) solve
    //     D z^2 - (2 - 4 s (lambda^2 + e) - 16 mu^2 s^2) z + (1 - sigma0 k - 4 e s) = 0
    // with s = sin^2(pi h / 2). Their sum 2 r cos(w k) and product r^2 give
    //     2 - 4 s (lambda^2 + e) - 16 mu^2 s^2 = 2 cos(w k) sqrt(D (1 - sigma0 k - 4 e s)),
    // linear in lambda^2: solved exactly for w = 2 pi frequency, losses and
    // time step included.
    const double s = lowestModeSineSquared[grid];
    const double product = terms.denominator * (1.0 - sigma0[grid] * k - 4.0 * terms.loss * s);
    const double rootSum = 2.0 * std::cos (2.0 * pi * frequency * k) * std::sqrt (product);
    terms.lambdaSquared = (2.0 - 4.0 * s * terms.loss - 16.0 * terms.muSquared * s * s - rootSum) / (4.0 * s);

    // A mode the stiffness alone already pushes past the frequency (or
    // losses too large for an oscillating mode) cannot be tuned by the wave
    // term; keep the continuous string's.
    if (! (terms.lambdaSquared >= 0.0))
    {
        const double lambda = k * gamma / h;
        terms.lambdaSquared = lambda * lambda;
    }
    return terms;
}

bool StringVoice::highestModeStable (int grid, double frequency) const
{
    // The highest mode of the grid, s = cos^2(pi h / 2), is the first to grow:
    // its roots stay inside the unit circle while
    //     s (lambda^2 + 2 e) + 4 mu^2 s^2 < 1.
    const StencilTerms terms = stencilTerms (grid, frequency);
    const double s = 1.0 - lowestModeSineSquared[grid];
    return s * (terms.lambdaSquared + 2.0 * terms.loss) + 4.0 * terms.muSquared * s * s < 1.0;
}

void StringVoice::setSpacing (int grid, int intervals)
{
    spacing[grid] = 1.0 / intervals;
    const double halfModeOneStep = std::sin (0.5 * pi * spacing[grid]);
    lowestModeSineSquared[grid] = halfModeOneStep * halfModeOneStep;
}

void StringVoice::updateGridCoefficients (int grid, double frequency)
{
    sigma0[grid] = sixLnTen / t60Low;
    const StencilTerms terms = stencilTerms (grid, frequency);
    const double lambdaSquared = terms.lambdaSquared;
    const double muSquared = terms.muSquared;
    const double loss = terms.loss;
    const double denominator = terms.denominator;

    centre[grid] = (2.0 - 2.0 * lambdaSquared - 6.0 * muSquared - 2.0 * loss) / denominator;
    endCentre[grid] = (2.0 - 2.0 * lambdaSquared - 5.0 * muSquared - 2.0 * loss) / denominator;
    neighbour[grid] = (4.0 * muSquared + lambdaSquared + loss) / denominator;
    secondNeighbour[grid] = -muSquared / denominator;
    previousCentre[grid] = (sigma0[grid] * dt - 1.0 + 2.0 * loss) / denominator;
    previousNeighbour[grid] = -loss / denominator;
}

// The hot loop of the string voices: up to 658 points per voice and model
// sample. The interior runs through the shared vector rows, the four rows at
// each end of a grid of 13 or more intervals as one vector each; the AVX2
// clone is chosen at load time where available. No clone contracts to fused
// multiply-adds, so all give the same bits.
SKARNVEL_AVX2_CLONES
void StringVoice::stepGrid (double* __restrict next, const double* __restrict current,
                            const double* __restrict previousLevel, int n, double centreCoefficient,
                            double endCentreCoefficient, double neighbourCoefficient,
                            double secondNeighbourCoefficient, double previousCentreCoefficient,
                            double previousNeighbourCoefficient)
{
    const int last = n - 2; // last interior storage index
    const StencilRows::Coefficients k { centreCoefficient, neighbourCoefficient, secondNeighbourCoefficient,
                                        previousCentreCoefficient, previousNeighbourCoefficient };

    if (last >= 11)
    {
        // The four rows at each end as one vector each, the fixed ends
        // shifted in as zeros: nothing outside the interior is read.
        using StencilRows::Selector;
        using StencilRows::Vector;
        const StencilRows::VectorCoefficients vectorK = StencilRows::broadcast (k);
        const Vector zero = {};
        const Vector firstCentres = { endCentreCoefficient, centreCoefficient, centreCoefficient, centreCoefficient };
        const Vector lastCentres = { centreCoefficient, centreCoefficient, centreCoefficient, endCentreCoefficient };

        Vector here, plus1, plus2, previousHere, previousPlus1;
        std::memcpy (&here, current, sizeof (Vector));
        std::memcpy (&plus1, current + 1, sizeof (Vector));
        std::memcpy (&plus2, current + 2, sizeof (Vector));
        std::memcpy (&previousHere, previousLevel, sizeof (Vector));
        std::memcpy (&previousPlus1, previousLevel + 1, sizeof (Vector));
        const Vector minus1 = __builtin_shuffle (zero, here, Selector { 0, 4, 5, 6 });
        const Vector minus2 = __builtin_shuffle (zero, here, Selector { 0, 1, 4, 5 });
        const Vector previousMinus1 = __builtin_shuffle (zero, previousHere, Selector { 0, 4, 5, 6 });
        Vector firstRows;
        StencilRows::rowsOf (firstRows, vectorK, firstCentres, minus2, minus1, here, plus1, plus2, previousMinus1,
                             previousHere, previousPlus1);
        std::memcpy (next, &firstRows, sizeof (Vector));

        StencilRows::run (next, current, previousLevel, 4, last - 4, k);

        const int i = last - 3;
        Vector lastHere, lastMinus1, lastMinus2, previousLastHere, previousLastMinus1;
        std::memcpy (&lastHere, current + i, sizeof (Vector));
        std::memcpy (&lastMinus1, current + i - 1, sizeof (Vector));
        std::memcpy (&lastMinus2, current + i - 2, sizeof (Vector));
        std::memcpy (&previousLastHere, previousLevel + i, sizeof (Vector));
        std::memcpy (&previousLastMinus1, previousLevel + i - 1, sizeof (Vector));
        const Vector lastPlus1 = __builtin_shuffle (lastHere, zero, Selector { 1, 2, 3, 4 });
        const Vector lastPlus2 = __builtin_shuffle (lastHere, zero, Selector { 2, 3, 4, 5 });
        const Vector previousLastPlus1 = __builtin_shuffle (previousLastHere, zero, Selector { 1, 2, 3, 4 });
        Vector lastRows;
        StencilRows::rowsOf (lastRows, vectorK, lastCentres, lastMinus2, lastMinus1, lastHere, lastPlus1, lastPlus2,
                             previousLastMinus1, previousLastHere, previousLastPlus1);
        std::memcpy (next + i, &lastRows, sizeof (Vector));
        return;
    }

    // Rows near the ends: points beyond the interior are the fixed ends (0).
    auto edgeRow = [=] (int i)
    {
        auto u = [=] (int j) { return (j >= 0 && j <= last) ? current[j] : 0.0; };
        auto w = [=] (int j) { return (j >= 0 && j <= last) ? previousLevel[j] : 0.0; };
        const double c = (i == 0 || i == last) ? endCentreCoefficient : centreCoefficient;
        next[i] = c * current[i] + neighbourCoefficient * (u (i - 1) + u (i + 1))
                  + secondNeighbourCoefficient * (u (i - 2) + u (i + 2)) + previousCentreCoefficient * previousLevel[i]
                  + previousNeighbourCoefficient * (w (i - 1) + w (i + 1));
    };

    edgeRow (0);
    edgeRow (1);

    StencilRows::run (next, current, previousLevel, 2, last - 2, k);

    // With n = 4 row 1 is also the second row from the far end.
    if (last - 1 > 1)
        edgeRow (last - 1);
    edgeRow (last);
}

void StringVoice::setNote (double noteFreq, double upFreq0, double downFreq0, double upFreq1, double downFreq1,
                           double sustain, double tone, double inharmonicity, double chorus, bool isPitchedBar,
                           double tuningRatio)
{
    const double k = dt;
    pitchRatio = tuningRatio > 0.0 ? tuningRatio : 1.0;

    noteFrequency = std::max (noteFreq, lowestFrequency);
    bendUpFrequency[0] = std::max (upFreq0, lowestFrequency);
    bendDownFrequency[0] = std::max (downFreq0, lowestFrequency);
    octaveFrequency = std::max (2.0 * noteFreq, lowestFrequency);
    bendUpFrequency[1] = std::max (upFreq1, lowestFrequency);
    bendDownFrequency[1] = std::max (downFreq1, lowestFrequency);

    // Chorus pulls the octave grid up to 0.5 % flat.
    octaveFrequency -= chorus * 0.01 * 0.005 * octaveFrequency;

    const double p = inharmonicity * 0.01;
    if (isPitchedBar)
        stiffnessTerm = 2.0 * p + 0.1;
    else if (bowed)
        stiffnessTerm = p * bowedStiffnessSpan + bowedStiffnessBase;
    else
        stiffnessTerm = p * 0.002 + 0.00003;
    pitchedBar = isPitchedBar;

    // Decay times: t60Low for the lowest partials; t60High near 1 kHz grows
    // with the pitch, so that higher notes keep their high partials longer.
    t60Low = 2.0 * sustain;
    const double q = tone * 0.01 * 0.7 + 0.3;
    const double lo = t60Low * 0.6 * q;
    const double span = t60Low * 0.92 * q - lo;
    const double gridFrequency[2] = { noteFrequency, octaveFrequency };
    for (int grid = 0; grid < 2; ++grid)
    {
        const double semitonesAboveLowest = std::log2 (gridFrequency[grid] * 0.002273) * 12.0 + 45.0;
        t60High[grid] = semitonesAboveLowest * 0.0166667 * span + lo;
    }

    // Grid sizes from the scheme's stability bound at the highest frequency
    // the grid can be bent to. The bowed octave grid is never stepped.
    const double maxFrequency[2] = { (bowed ? noteFrequency * highestBowTuning : bendUpFrequency[0])
                                         * vibratoHeadroom,
                                     bowed ? 50.0 : bendUpFrequency[1] * vibratoHeadroom };
    const int maxGridSize[2] = { maxGridSize0, maxGridSize1 };
    bowFrequencyLimit = maxFrequency[0];
    for (int grid = 0; grid < 2; ++grid)
    {
        const double gamma = 2.0 * maxFrequency[grid] / std::sqrt (1.0 + stiffnessTerm);
        const double kappa = std::sqrt (stiffnessTerm) * gamma / pi;
        sigma0[grid] = sixLnTen / t60Low;
        const double a = 4.0 * k * computeSigma1 (grid, kappa, gamma) + gamma * gamma * k * k;
        const double bound = 1.0 / std::sqrt ((std::sqrt (16.0 * kappa * kappa * k * k + a * a) + a) * 0.5);
        gridSize[grid] = gridSizeFor (std::floor (bound), maxGridSize[grid]);

        // The bound holds for the continuous string's wave term; the tuned
        // one is slightly larger, and on a fine grid sized right at the bound
        // (short sustain, low notes) that can tip the highest mode over. One
        // interval less restores the margin (a few tries at most, so the
        // note-on stays cheap).
        setSpacing (grid, gridSize[grid]);
        for (int attempt = 0; attempt < 4 && gridSize[grid] > minGridSize
                              && ! highestModeStable (grid, maxFrequency[grid]);
             ++attempt)
            setSpacing (grid, --gridSize[grid]);

        pluckGainBase[grid] = (k * k / spacing[grid]) * 4.0 * std::sqrt (8.0 * kappa * kappa + gamma * gamma)
                              / (1.0 + sigma0[grid] * k);
        updateGridCoefficients (grid, gridFrequency[grid]);
    }
    coefficientsDetuned = false;
}

int StringVoice::bowIndex (double position) const
{
    const int n0 = gridSize[0];
    const int index = clampIndex (static_cast<int> (std::floor (n0 * 0.02)) + 1
                                      + static_cast<int> (std::floor (n0 * position * 0.15)),
                                  n0);
    if (! ripplesMeetTheRelease (index + 1, n0))
        return index;
    for (const int beside : { index - 1, index + 1 })
        if (beside >= 0 && beside <= n0 - 2 && ! ripplesMeetTheRelease (beside + 1, n0))
            return beside;
    return index;
}

double StringVoice::restingForceScale (double position) const
{
    const double place = bowPlace (position);
    const double scale = place < usualBowPlace
                             ? std::max (std::pow (place / usualBowPlace, forceFallTowardsBridge),
                                         startingForceScale (place, noteFrequency / pitchRatio, t60Low))
                             : std::pow (usualBowPlace / place, forceFallAwayFromBridge);
    return scale * stiffStringLift (place, stiffnessTerm) * stiffStringEase (place, stiffnessTerm);
}

void StringVoice::moveBowTowardsBridge()
{
    const double moveSamples = std::ceil (bowMoveTime / dt);
    if (bowSettleSamples >= moveSamples)
        return;
    const double share = 1.0 - bowSettleSamples / moveSamples;
    excitationIndex[0] = bowIndex (bowStartPosition + (bowEndPosition - bowStartPosition) * share);
    bowForceScale = bowStartForceScale + (bowEndForceScale - bowStartForceScale) * share;
    if (bowSettleSamples == 0)
        bowStartPosition = bowEndPosition;
}

void StringVoice::noteOn (double velocity)
{
    const double v = std::isnan (velocity) ? 0.0 : std::clamp (velocity, 0.0, 1.0);

    if (bowed)
    {
        bowSettleSamples = static_cast<int32_t> (std::ceil (bowSettleTime / dt));
        bowTuning = 1.0;
        bowTarget = noteFrequency / pitchRatio;
        slipCount = 0;
        lastSlipDepth = 0;
        periodicSlips = 0;
        bowTuningCapped = false;
        lastRelative = 0.0;
        slipArmed = false;
        referenceCos = 1.0;
        referenceSin = 0.0;
        referenceStepFor = 0.0;
        fundamentalSum[0] = fundamentalSum[1] = 0.0;
        periodCycles = 0.0;
        periodsSummed = 0;
        slipLateSum = 0.0;
        slipsHeard = 0;
        fundamentalOffset = 0.0;
        periodsToListen = 0;
        motionFrequency = noteFrequency;
        bowEndPosition = pluckPosition;
        bowStartPosition = std::max (pluckPosition, bowStartsFrom);
        bowEndForceScale = restingForceScale (bowEndPosition);
        bowStartForceScale = bowStartPosition > bowEndPosition ? restingForceScale (bowStartPosition)
                                                               : bowEndForceScale;
        bowForceScale = bowStartForceScale;
        const double stroke = std::max (v, firmStroke);
        bowPressure = stroke;
        bowForce = 0.4 * stroke * stroke;
        bowVelocity = 0.3 * stroke * stroke;
        const double softness = 1.0 - v / firmStroke;
        attackGain = softness > 0.0 ? 0.0 : 1.0;
        attackStep = softness > 0.0 ? dt / (softness * softAttackTime) : 0.0;
        excitationIndex[1] = 1;
        excitationIndex[0] = bowIndex (bowStartPosition);
    }
    else
    {
        // Louder notes give shorter, harder pulses.
        pluck.start (v);
        for (int grid = 0; grid < 2; ++grid)
        {
            int index = static_cast<int> (std::floor (gridSize[grid] * pluckPosition * 0.3)) + 1;
            if (! pitchedBar)
                index += 2;
            excitationIndex[grid] = clampIndex (index, gridSize[grid]);
            pluckGain[grid] = pluckGainBase[grid] / pluck.duration;
        }

        if (pitchedBar)
        {
            if (pluckPosition > 0.4)
            {
                pluckGain[0] *= 0.8;
                pluckGain[1] *= 0.8;
            }
        }
        else
        {
            if (noteFrequency < 130.0)
                pluckGain[0] *= 0.5 * v + 0.5;
            if (octaveFrequency < 130.0)
                pluckGain[1] *= 0.5 * v + 0.5;
            if (pluckPosition < 0.1)
            {
                pluckGain[0] *= 1.5;
                pluckGain[1] *= 1.5;
            }
        }
    }

    active = true;
    released = false;
    vibratoDepth = 0.0;
    vibrato.start (vibratoRate);
}

void StringVoice::noteOff (bool quick)
{
    if (! active)
        return;

    if (noteWaiting)
    {
        waitingNote.released = true;
        return;
    }

    released = true;
    if (quick)
        gainDecrement = 0.001;
    else if (bowed)
    {
        gainDecrement = 0.0001;
        bowForce = 0.0;
        bowPressure = 0.0;
    }
    else
        gainDecrement = 0.0002;
}

void StringVoice::takeNote (double noteFreq, double upFreq0, double downFreq0, double upFreq1, double downFreq1,
                            double sustain, double tone, double inharmonicity, double chorus, bool isPitchedBar,
                            double velocity, double tuningRatio)
{
    if (! active)
    {
        setNote (noteFreq, upFreq0, downFreq0, upFreq1, downFreq1, sustain, tone, inharmonicity, chorus, isPitchedBar,
                 tuningRatio);
        noteOn (velocity);
        return;
    }

    waitingNote = { { noteFreq, upFreq0, downFreq0, upFreq1, downFreq1 }, sustain, tone, inharmonicity, chorus,
                    velocity, tuningRatio, pluckPosition, isPitchedBar, false };
    noteWaiting = true;

    // The waiting note starts with the wheel and vibrato at rest, as on a
    // free voice; a released voice no longer applies either to the old note.
    bend = 0.0;
    vibratoDepth = 0.0;

    // A floor on the step, so that a gain already at 0 still ends the fade.
    released = true;
    gainDecrement = std::max (gain, 0.001) / handOverFadeSamples;
}

void StringVoice::startWaitingNote()
{
    const WaitingNote note = waitingNote;
    const double keptBend = bend;
    const double keptMpeValue = mpeValue;
    const double keptVibratoDepth = vibratoDepth;

    reset();
    bend = keptBend;
    mpeValue = keptMpeValue;
    pluckPosition = note.pluckPosition;
    setNote (note.frequencies[0], note.frequencies[1], note.frequencies[2], note.frequencies[3], note.frequencies[4],
             note.sustain, note.tone, note.inharmonicity, note.chorus, note.pitchedBar, note.pitchRatio);
    noteOn (note.velocity);
    vibratoDepth = keptVibratoDepth;
    if (note.released)
        noteOff (false);
}

void StringVoice::followSlip (double relative)
{
    const double cyclesPerStep = bowTarget * dt;
    for (double& age : slipAges)
        age += cyclesPerStep;

    if (slipArmed && relative < slipThreshold)
    {
        // The slip began between the last step and this one: the reference's
        // periods since each earlier slip, to a fraction of a step. A motion
        // that slips `depth` times a period repeats each slip `depth` slips
        // later, one period on; the excess of that interval over one period
        // is the share of a period the string was late by (early when
        // negative), which is also, to first order, how flat it sounds.
        const double fraction = (slipThreshold - lastRelative) / (relative - lastRelative);
        const double sinceThisSlip = (1.0 - fraction) * cyclesPerStep;
        int32_t depth = 0; // 0: no earlier slip a period before
        double late = 0.0;
        for (int s = 0; s < slipCount && depth == 0; ++s)
        {
            const double interval = slipAges[s] - sinceThisSlip;
            if (std::abs (interval - 1.0) < lockedError)
            {
                depth = s + 1;
                late = interval - 1.0;
            }
        }

        // Only a motion that keeps the same pattern of slips, each a period
        // after its like, for a few slips in a row tells the pitch: a stroke
        // that has not yet found its motion, or a heavy bow whose string
        // slips several times a period at wandering times (its pitch set by
        // the grid, not by the slips), may space two slips by about a period
        // by chance, and retuning on those walks the note away. The bow also
        // listens only once the stroke has settled (the tuning it started
        // from is near enough for the string to find its motion, and
        // retuning while it does would change which motion it finds), and
        // not while the grid cannot reach the pitch asked of it: its error
        // there tells how far the grid falls short, not how the bow is tuned.
        // Each motion has its own difference between the slips and the
        // fundamental: a new pattern of slips starts it again from none.
        if (depth != lastSlipDepth)
            fundamentalOffset = 0.0;
        periodicSlips = depth > 0 && depth == lastSlipDepth ? periodicSlips + 1 : (depth > 0 ? 1 : 0);
        lastSlipDepth = depth;
        if (periodicSlips >= periodicSlipsToListen && bowSettleSamples == 0 && ! bowTuningCapped)
        {
            bowTuning = std::clamp (bowTuning * (1.0 + bowTuningGain * (late + fundamentalOffset)), lowestBowTuning,
                                    highestBowTuning);
            coefficientsDetuned = true;
            slipLateSum += late;
            ++slipsHeard;
        }

        for (int s = slipMemory - 1; s > 0; --s)
            slipAges[s] = slipAges[s - 1];
        slipAges[0] = sinceThisSlip;
        slipCount = std::min (slipCount + 1, static_cast<int32_t> (slipMemory));
        slipArmed = false;
    }
    else if (relative > stickThreshold)
        slipArmed = true;
    lastRelative = relative;

    // The slips answer a retuning at once, but do not always tell the pitch
    // that is heard: in some motions (a bow far from the bridge slipping
    // twice a period, the lowest notes bowed near bow position 20, a stiff
    // string) they keep the reference's period, or run a cent or two to
    // one side, while the fundamental, the string's lowest partials, runs
    // several cents off it: the low partials are not locked to the slips
    // there. Retuning by the slips alone then walks the note off. So the
    // fundamental is compared with the reference too, once a period, and
    // the slips are timed against the difference between its error and
    // theirs, averaged over several periods: the fundamental sets where the
    // slips are led, the slips how fast (after a bend the fundamental lags
    // the slips by a few periods, and retuning on its error there would
    // swing the note further). The fundamental's frequency is the same all
    // along the string; the middle is where it moves most.
    if (bowTarget != referenceStepFor)
    {
        referenceStepFor = bowTarget;
        referenceStepCos = std::cos (2.0 * pi * cyclesPerStep);
        referenceStepSin = std::sin (2.0 * pi * cyclesPerStep);
    }
    const double middle = newest[0][gridSize[0] / 2 - 1];
    fundamentalSum[0] += middle * referenceCos;
    fundamentalSum[1] -= middle * referenceSin;
    const double rotatedCos = referenceCos * referenceStepCos - referenceSin * referenceStepSin;
    referenceSin = referenceSin * referenceStepCos + referenceCos * referenceStepSin;
    referenceCos = rotatedCos;
    periodCycles += cyclesPerStep;
    if (periodCycles < 1.0)
        return;

    if (periodsSummed > 0 && slipsHeard > 0)
    {
        // The sum over a whole period nulls the harmonics and the string's
        // sideways offset; its phase against the last period's is the share
        // of a period the fundamental ran ahead (sharp), so late when negative.
        const double re = fundamentalSum[0] * anchorSum[0] + fundamentalSum[1] * anchorSum[1];
        const double im = fundamentalSum[1] * anchorSum[0] - fundamentalSum[0] * anchorSum[1];
        // Just after a bend steps the pitch, the two differ by how far the
        // fundamental lags; that passes within a few periods.
        const double late = -std::atan2 (im, re) / (2.0 * pi);
        if (std::abs (late) < lockedError && periodsToListen == 0)
            fundamentalOffset += offsetShare * (late - slipLateSum / slipsHeard - fundamentalOffset);
    }
    if (periodsToListen > 0)
        --periodsToListen;
    slipLateSum = 0.0;
    slipsHeard = 0;
    anchorSum[0] = fundamentalSum[0];
    anchorSum[1] = fundamentalSum[1];
    periodsSummed = 1;
    // Rounding drifts the phasor's length slowly; once a period puts it back.
    const double length = std::sqrt (referenceCos * referenceCos + referenceSin * referenceSin);
    referenceCos /= length;
    referenceSin /= length;
    fundamentalSum[0] = 0.0;
    fundamentalSum[1] = 0.0;
    periodCycles -= 1.0;
}

void StringVoice::scaleBowedMotion (double displacementFactor, double velocityFactor)
{
    // On the newest level and the one before it, before the roles rotate.
    double* const now = newest[0];
    double* const before = current[0];
    for (int i = 0; i < gridSize[0] - 1; ++i)
    {
        const double displacement = displacementFactor * now[i];
        before[i] = displacement - velocityFactor * (now[i] - before[i]);
        now[i] = displacement;
    }
}

void StringVoice::advance()
{
    if (! active)
        return;

    if (! released)
    {
        const double b = bend;
        double f0 = noteFrequency;
        double f1 = octaveFrequency;
        bool changed = false;

        if (b > 0.0001)
        {
            if (! bowed)
            {
                f1 += (bendUpFrequency[1] - f1) * b;
                f0 += (bendUpFrequency[0] - f0) * b;
                changed = true;
            }
            else if (mpe)
            {
                f0 = std::min (vibratoHeadroom * f0, f0 + (bendUpFrequency[0] - f0) * b);
                changed = true;
            }
            // Bowed without MPE: the wheel drives the bow, not the pitch.
        }
        else if (b < -0.0001)
        {
            if (bowed)
                f0 += (f0 - bendDownFrequency[0]) * b * (mpe ? 1.0 : 0.1);
            else
            {
                f1 += (f1 - bendDownFrequency[1]) * b;
                f0 += (f0 - bendDownFrequency[0]) * b;
            }
            changed = true;
        }

        bool vibratoRan = false;
        if (vibratoDepth > 0.005 && ! mpe && b > -0.001)
        {
            const double l = vibrato.nextSample();
            f0 += l * noteFrequency * 0.024 * vibratoDepth;
            f1 += l * octaveFrequency * 0.024 * vibratoDepth;
            vibratoRan = true;
        }

        if (bowed)
        {
            if (std::abs (f0 / pitchRatio - bowTarget) > pitchStep * bowTarget)
                periodsToListen = periodsAfterStep;
            bowTarget = f0 / pitchRatio;
            bowTuningCapped = f0 * bowTuning > bowFrequencyLimit;

            // The stroke's own start sets the bow's speed; the scaling
            // follows it only once the stroke has settled.
            const double sounding = bowTuningCapped ? bowFrequencyLimit / bowTuning : f0;
            if (bowSettleSamples > 0)
                motionBowVelocity = bowVelocity;
            if (std::abs (sounding - motionFrequency) > motionStep * motionFrequency
                || std::abs (bowVelocity - motionBowVelocity) > motionStep * motionBowVelocity)
            {
                const double velocityFactor = bowVelocity / motionBowVelocity;
                scaleBowedMotion (velocityFactor * motionFrequency / sounding, velocityFactor);
                motionFrequency = sounding;
                motionBowVelocity = bowVelocity;
            }
        }

        if (vibratoRan || changed)
        {
            updateGridCoefficients (0, bowed ? std::min (f0 * bowTuning, bowFrequencyLimit) : f0);
            if (! bowed)
                updateGridCoefficients (1, f1);
            coefficientsDetuned = true;
        }
        else if (coefficientsDetuned)
        {
            // The bend came back to rest (or the vibrato stopped, or the bow
            // retuned its grid): tune the grids back to the note once.
            updateGridCoefficients (0, bowed ? std::min (noteFrequency * bowTuning, bowFrequencyLimit) : noteFrequency);
            if (! bowed)
                updateGridCoefficients (1, octaveFrequency);
            coefficientsDetuned = false;
        }
    }

    const int gridCount = bowed ? 1 : 2;
    for (int grid = 0; grid < gridCount; ++grid)
    {
        double* const recycled = previous[grid];
        previous[grid] = current[grid];
        current[grid] = newest[grid];
        newest[grid] = recycled;
        stepGrid (newest[grid], current[grid], previous[grid], gridSize[grid], centre[grid], endCentre[grid],
                  neighbour[grid], secondNeighbour[grid], previousCentre[grid], previousNeighbour[grid]);
    }
}

double StringVoice::nextSample (double pickup)
{
    if (! active)
        return 0.0;

    // An MPE note's Y axis drives the bow directly, and likewise eases it
    // no further than the smallest drive that starts and keeps the note.
    double drive = mpe ? std::max (mpeValue, easedDrive) : wheelDrive (bend);

    if (bowed)
    {
        if (bowSettleSamples > 0)
        {
            --bowSettleSamples;
            drive = std::min (drive, restDrive);
            if (bowStartPosition > bowEndPosition)
                moveBowTowardsBridge();
        }
        const double step = bowPressure * 0.005 + 0.00005;
        const double forceTarget = std::min (drive * 1.2 + 0.2, heaviestForce) * bowForceScale;
        const double velocityTarget = drive * 0.35 + 0.25;
        if (forceTarget - bowForce > step)
            bowForce += step;
        else if (bowForce - forceTarget > step)
            bowForce -= step;
        if (velocityTarget - bowVelocity > step)
            bowVelocity += step;
        else if (bowVelocity - velocityTarget > step)
            bowVelocity -= step;

        // Friction law A v exp(-v^2) against the string's velocity relative
        // to the bow, solved for the relative velocity after friction.
        const int i = excitationIndex[0];
        const double strength = bowForce * bowTimeStep * frictionNormalisation;
        const double relative = (newest[0][i] - previous[0][i]) * halfInverseTimeStep - bowVelocity;
        double v = 0.0;
        for (int iteration = 0; iteration < 10; ++iteration)
        {
            const double decay = std::exp (-v * v);
            const double next = v - (strength * v * decay + v - relative)
                                        / ((1.0 - 2.0 * v * v) * strength * decay + 1.0);
            const bool converged = std::abs (next - v) < 0.000001;
            v = next;
            if (converged)
                break;
        }
        newest[0][i] -= strength * v * std::exp (-v * v);

        if (bowFollowsPitch && ! released)
            followSlip (relative);
    }
    else
    {
        const double p = pluck.nextSample();
        newest[0][excitationIndex[0]] += p * pluckGain[0];
        newest[1][excitationIndex[1]] += p * pluckGain[1];
    }

    if (released)
    {
        gain -= gainDecrement;
        if (gain < 0.0)
        {
            if (noteWaiting)
                startWaitingNote();
            else
                reset();
            return 0.0;
        }
    }

    double x = pitchedBar && ! bowed ? std::min (pickup, 0.85) : pickup;
    if (! (x > 0.0))
        x = 0.0;

    // Linear interpolation between storage indices (which sits one point
    // towards the far end from the pickup's place on the string). On the
    // smallest grids a high pickup would reach past the last interior point
    // onto the fixed end, which never moves: the read stops at the last
    // interior point instead, so no pickup position leaves a note silent.
    auto readGrid = [x] (const double* level, int n)
    {
        const double y = std::min (n * x, static_cast<double> (n - 2));
        const int i = static_cast<int> (std::floor (y));
        const double f = y - i;
        return (1.0 - f) * level[i] + f * level[i + 1];
    };

    double grid0Value = readGrid (newest[0], gridSize[0]);
    double grid1Value = 0.0;
    if (bowed)
    {
        grid0Value *= 350.0;
        if (attackGain < 1.0)
        {
            // A quadratic rise, which the ear hears as a gradual swell.
            grid0Value *= attackGain * attackGain;
            attackGain = std::min (attackGain + attackStep, 1.0);
        }
    }
    else
        grid1Value = readGrid (newest[1], gridSize[1]) * 0.75;

    return (grid1Value + grid0Value) * 0.9 * gain;
}
