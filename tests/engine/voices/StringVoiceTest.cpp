#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/voices/StringVoicePool.h"
#include "support/SpectralPeak.h"

using testsupport::centsFrom;
using testsupport::peakFrequency;

namespace
{
constexpr double pi = 3.14159265358979323846;

enum class Mode
{
    plucked,
    bowed,
    bar
};

const char* nameOf (Mode mode)
{
    switch (mode)
    {
        case Mode::plucked: return "plucked";
        case Mode::bowed: return "bowed";
        case Mode::bar: return "bar";
    }
    return "?";
}

// The voices are large; keep them off the test's stack.
std::unique_ptr<StringVoicePool> makePool (Mode mode, double rate)
{
    auto pool = std::make_unique<StringVoicePool>();
    pool->prepare (rate);
    pool->bowed = mode == Mode::bowed;
    pool->pitchedBar = mode == Mode::bar;
    for (auto& voice : pool->voices)
        voice.bowed = mode == Mode::bowed;
    return pool;
}

// Prepares one voice for a note the way the pool does (a bowed one without
// its tuning).
void setNoteLikePool (const StringVoicePool& pool, StringVoice& voice, int note, double sustain, double tone,
                      double inharmonicity, double chorus, Mode mode)
{
    double frequencies[5];
    pool.noteFrequenciesOf (note, frequencies);
    voice.setNote (frequencies[0], frequencies[1], frequencies[2], frequencies[3], frequencies[4], sustain, tone,
                   inharmonicity, chorus, mode == Mode::bar, 1.0);
}

double renderPoolSample (StringVoicePool& pool, double pickup)
{
    for (auto& voice : pool.voices)
        voice.advance();
    double sum = 0.0;
    for (auto& voice : pool.voices)
        sum += voice.nextSample (pickup);
    return sum;
}

// At least 64 periods, a quarter to one second.
int tuningWindowLength (double frequency, double rate)
{
    return static_cast<int> (rate * std::clamp (64.0 / frequency, 0.25, 1.0));
}

struct GridTuning
{
    double grid0Cents;
    double grid1Cents;
};

// Plays one note (bent by `bend` from the start) and measures the first
// partial of both grids against the frequencies they are tuned to: grid 0 in
// the voice's output as heard, grid 1 at one of its own points (in the output
// the plucked string's second partial sits on top of it). A bowed voice is
// measured without its bow, ringing from a half-sine start, so that the
// friction's own pull on the pitch stays out of the measurement.
GridTuning measureGridTuning (Mode mode, double rate, int note, double inharmonicity, double bend)
{
    auto pool = makePool (mode, rate);
    StringVoice& voice = pool->voices[0];
    pool->noteOn (note, 1, 0.8, 0.5, 7.0, 50.0, inharmonicity, 0.0);
    voice.bend = bend;

    double target[2] = { voice.noteFrequency, voice.octaveFrequency };
    for (int g = 0; g < 2; ++g)
    {
        if (bend > 0.0)
            target[g] += (voice.bendUpFrequency[g] - target[g]) * bend;
        else if (bend < 0.0)
            target[g] += (target[g] - voice.bendDownFrequency[g]) * bend;
    }

    if (mode == Mode::bowed)
    {
        const int n = voice.gridSize[0];
        for (int i = 0; i <= n - 2; ++i)
            voice.newest[0][i] = voice.current[0][i] = std::sin (pi * (i + 1) / n);
    }

    const int skip = static_cast<int> (rate * 0.1);
    const int length[2] = { tuningWindowLength (target[0], rate), tuningWindowLength (target[1], rate) };
    const int grid1Point = voice.gridSize[1] / 3;
    std::vector<double> signal[2];
    for (int n = 0; n < skip + std::max (length[0], length[1]); ++n)
    {
        voice.advance();
        const double out = mode == Mode::bowed ? voice.newest[0][voice.gridSize[0] / 3] : voice.nextSample (0.7);
        if (n >= skip && n - skip < length[0])
            signal[0].push_back (out);
        if (n >= skip && n - skip < length[1])
            signal[1].push_back (voice.newest[1][grid1Point]);
    }
    GridTuning tuning;
    tuning.grid0Cents = centsFrom (signal[0], rate, target[0]);
    // The bowed octave grid is never stepped.
    tuning.grid1Cents = mode == Mode::bowed ? 0.0 : centsFrom (signal[1], rate, target[1]);
    return tuning;
}

// Inspects the storage past the grid: nothing may be written there.
void expectUnusedStorageZero (const StringVoice& voice, const std::string& where)
{
    for (int level = 0; level < 3; ++level)
    {
        for (int i = voice.gridSize[0] - 1; i < StringVoice::grid0Capacity; ++i)
            ASSERT_EQ (voice.levels0[level][i], 0.0) << where << " grid 0 level " << level << " index " << i;
        for (int i = voice.gridSize[1] - 1; i < StringVoice::grid1Capacity; ++i)
            ASSERT_EQ (voice.levels1[level][i], 0.0) << where << " grid 1 level " << level << " index " << i;
    }
}

bool pointsIntoOwnLevels (const StringVoice& voice)
{
    const double* roles0[3] = { voice.newest[0], voice.current[0], voice.previous[0] };
    const double* roles1[3] = { voice.newest[1], voice.current[1], voice.previous[1] };
    for (int level = 0; level < 3; ++level)
    {
        int found0 = 0, found1 = 0;
        for (int role = 0; role < 3; ++role)
        {
            found0 += roles0[role] == voice.levels0[level];
            found1 += roles1[role] == voice.levels1[level];
        }
        if (found0 != 1 || found1 != 1)
            return false;
    }
    return true;
}
}

TEST (StringVoice, MiddleCGridSizesAndDecayTimes)
{
    // The bowed grid is sized with the bow's own upward retuning on top of
    // the vibrato's swing, so that a full swing still reaches its top on a
    // note the bow has tuned up: one interval fewer than the 74 it had.
    struct Case
    {
        Mode mode;
        int grid0;
        int grid1;
    };
    for (const Case& c : { Case { Mode::plucked, 71, 36 }, Case { Mode::bowed, 73, 240 }, Case { Mode::bar, 19, 13 } })
    {
        auto pool = makePool (c.mode, 44100.0);
        StringVoice& voice = pool->voices[0];
        setNoteLikePool (*pool, voice, 60, 7.0, 50.0, 0.0, 0.0, c.mode);

        SCOPED_TRACE (nameOf (c.mode));
        EXPECT_EQ (voice.gridSize[0], c.grid0);
        EXPECT_EQ (voice.gridSize[1], c.grid1);
        EXPECT_DOUBLE_EQ (voice.spacing[0], 1.0 / c.grid0);
        EXPECT_DOUBLE_EQ (voice.noteFrequency, 261.63);
        EXPECT_DOUBLE_EQ (voice.t60Low, 14.0);
        EXPECT_NEAR (voice.t60High[0], 7.21, 0.005);
        EXPECT_NEAR (voice.t60High[1], 7.79, 0.005);
    }
}

TEST (StringVoice, EveryIndexStaysInsideItsArrayOverThePlayableRange)
{
    // Bends and vibrato move the coefficients; pluck position moves the
    // excitation point; pickup moves the read-out. None may leave the grid.
    const double pickups[] = { 0.55, 0.7, 0.85, 0.9 };
    struct Loss
    {
        double sustain;
        double tone;
    };
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bowed, Mode::bar })
        {
            auto pool = makePool (mode, rate);
            StringVoice& voice = pool->voices[0];
            for (int note = 24; note <= 84; ++note)
                for (const double inharmonicity : { 0.0, 0.0005, 50.0, 100.0 })
                    for (const double pluckPosition : { 0.0, 0.05, 0.5, 1.0 })
                        for (const Loss loss : { Loss { 1.0, 10.0 }, Loss { 15.0, 90.0 } })
                        {
                            const std::string where = std::string (nameOf (mode)) + " rate " + std::to_string (rate)
                                                      + " note " + std::to_string (note) + " inharm "
                                                      + std::to_string (inharmonicity) + " pluck "
                                                      + std::to_string (pluckPosition) + " sustain "
                                                      + std::to_string (loss.sustain);
                            voice.reset();
                            voice.pluckPosition = pluckPosition;
                            setNoteLikePool (*pool, voice, note, loss.sustain, loss.tone, inharmonicity, 100.0, mode);
                            voice.noteOn (1.0);

                            for (int g = 0; g < 2; ++g)
                            {
                                const int capacity = g == 0 ? StringVoice::grid0Capacity : StringVoice::grid1Capacity;
                                ASSERT_GE (voice.gridSize[g], StringVoice::minGridSize) << where;
                                ASSERT_LT (voice.gridSize[g], capacity) << where;
                                ASSERT_GE (voice.excitationIndex[g], 0) << where;
                                ASSERT_LE (voice.excitationIndex[g], voice.gridSize[g] - 2) << where;
                                for (const double x : pickups)
                                    ASSERT_LT (static_cast<int> (std::floor (voice.gridSize[g] * x)) + 1, capacity)
                                        << where;
                            }

                            for (int n = 0; n < 240; ++n)
                            {
                                // Full bends both ways, vibrato at full depth between.
                                voice.bend = n < 80 ? 1.0 : (n < 160 ? 0.0 : -1.0);
                                voice.vibratoDepth = n >= 80 && n < 160 ? 1.0 : 0.0;
                                voice.advance();
                                const double out = voice.nextSample (pickups[n % 4]);
                                ASSERT_TRUE (std::isfinite (out)) << where << " sample " << n;
                            }
                            voice.noteOff (true);
                            ASSERT_TRUE (pointsIntoOwnLevels (voice)) << where;
                            expectUnusedStorageZero (voice, where);
                        }
        }
}

TEST (StringVoice, FullBendWithVibratoStaysStable)
{
    // The grids are sized for a full upward bend plus the vibrato's swing.
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bowed, Mode::bar })
            for (const int note : { 24, 50, 69, 84 })
                for (const double inharmonicity : { 0.0, 100.0 })
                {
                    auto pool = makePool (mode, rate);
                    pool->mpe = mode == Mode::bowed; // a bowed voice bends up only in MPE mode
                    for (auto& voice : pool->voices)
                        voice.mpe = pool->mpe;
                    pool->noteOn (note, 1, 1.0, 0.0, 15.0, 90.0, inharmonicity, 100.0);
                    StringVoice& voice = pool->voices[0];
                    voice.bend = 1.0;
                    voice.vibratoDepth = 1.0;
                    voice.mpe = false; // vibrato runs without MPE only
                    // The first half second holds the strike; the last
                    // 2,000 samples are compared with it.
                    double peak = 0.0, early = 0.0, late = 0.0;
                    const int length = static_cast<int> (rate);
                    for (int n = 0; n < length; ++n)
                    {
                        const double out = renderPoolSample (*pool, 0.7);
                        ASSERT_TRUE (std::isfinite (out));
                        peak = std::max (peak, std::abs (out));
                        if (n < length / 2)
                            early = std::max (early, std::abs (out));
                        if (n >= length - 2000)
                            late = std::max (late, std::abs (out));
                    }
                    SCOPED_TRACE (std::string (nameOf (mode)) + " note " + std::to_string (note) + " inharm "
                                  + std::to_string (inharmonicity) + " rate " + std::to_string (rate));
                    EXPECT_LT (peak, 20.0);
                    EXPECT_GT (early, 1e-4);
                    // A plucked or struck note only decays after its strike: a
                    // growing mode would end above it. The bow feeds the
                    // string all along and may settle louder than it starts.
                    if (mode != Mode::bowed)
                        EXPECT_LT (late, early);
                }
}

TEST (StringVoice, NoteA4SoundsAt440Hz)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bowed, Mode::bar })
        {
            auto pool = makePool (mode, rate);
            pool->noteOn (69, 1, 0.8, 0.5, 7.0, 50.0, 0.0, 0.0);
            const int skip = static_cast<int> (rate * 0.2);
            const int length = static_cast<int> (rate * 2.0);
            std::vector<double> signal;
            signal.reserve (length);
            for (int n = 0; n < skip + length; ++n)
            {
                const double out = renderPoolSample (*pool, 0.7);
                if (n >= skip)
                    signal.push_back (out);
            }
            const double f = peakFrequency (signal, rate, 400.0, 480.0);
            const double cents = 1200.0 * std::log2 (f / 440.0);
            // The bow's friction pulls the pitch by up to about 4 cents; the
            // plucked string and the bar are within 0.1 cent.
            EXPECT_LT (std::abs (cents), mode == Mode::bowed ? 5.0 : 1.0)
                << nameOf (mode) << " at " << rate << ": " << f << " Hz";
        }
}

TEST (StringVoice, EveryNoteKeepsItsLevelOverThePickupRange)
{
    // The read-out sits one point towards the far end; on the smallest bar
    // grids the highest pickups once reached the fixed end and fell silent.
    // Level: RMS of the first 0.05 s, against the same note read at 0.7.
    auto levelAt = [] (StringVoicePool& pool, int note, double inharmonicity, double pickup)
    {
        pool.reset();
        pool.noteOn (note, 1, 0.8, 0.5, 7.0, 50.0, inharmonicity, 0.0);
        const int length = 2205;
        double sum = 0.0;
        for (int n = 0; n < length; ++n)
        {
            const double out = renderPoolSample (pool, pickup);
            sum += out * out;
        }
        return std::sqrt (sum / length);
    };

    const double pickups[] = { 0.55, 0.6, 0.65, 0.75, 0.8, 0.83, 0.85, 0.87, 0.9 };
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bowed, Mode::bar })
        {
            auto pool = makePool (mode, rate);
            // The bars' small grids change size from note to note; the
            // strings' grids change slowly.
            const int noteStep = mode == Mode::bar ? 1 : 4;
            for (int note = 24; note <= 84; note += noteStep)
                for (const double inharmonicity : { 0.0, 50.0, 100.0 })
                {
                    const double reference = levelAt (*pool, note, inharmonicity, 0.7);
                    ASSERT_GT (reference, 1e-4) << nameOf (mode) << " note " << note;
                    for (const double pickup : pickups)
                    {
                        const double decibels = 20.0 * std::log10 (levelAt (*pool, note, inharmonicity, pickup) / reference);
                        // Near the end of a string its partials are small, but
                        // no position may take a note away.
                        EXPECT_GT (decibels, -15.0) << nameOf (mode) << " note " << note << " pickup " << pickup
                                                    << " inharm " << inharmonicity << " at " << rate;
                        EXPECT_LT (decibels, 10.0) << nameOf (mode) << " note " << note << " pickup " << pickup
                                                   << " inharm " << inharmonicity << " at " << rate;
                    }
                }
        }
}

TEST (StringVoice, FirstPartialOfEachGridSitsOnItsFrequency)
{
    // The wave term is chosen from the scheme's own dispersion on each grid,
    // so the coarse grids of high, stiff bars sound in tune as well as the
    // fine grids of the strings: grid 0 on the note, grid 1 on its octave.
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bowed, Mode::bar })
            for (const int note : { 24, 36, 48, 54, 60, 66, 72, 75, 78, 81, 84 })
                for (const double inharmonicity : { 0.0, 50.0, 100.0 })
                {
                    const GridTuning tuning = measureGridTuning (mode, rate, note, inharmonicity, 0.0);
                    SCOPED_TRACE (std::string (nameOf (mode)) + " note " + std::to_string (note) + " inharm "
                                  + std::to_string (inharmonicity) + " at " + std::to_string (rate));
                    EXPECT_LT (std::abs (tuning.grid0Cents), 0.5);
                    EXPECT_LT (std::abs (tuning.grid1Cents), 0.5);
                }
}

TEST (StringVoice, FullBendsSoundOnTheirTargets)
{
    // Bends retune the coefficients every sample through the same solve.
    for (const double rate : { 44100.0, 48000.0 })
        for (const Mode mode : { Mode::plucked, Mode::bar })
            for (const int note : { 48, 72, 84 })
                for (const double inharmonicity : { 0.0, 100.0 })
                    for (const double bend : { 1.0, -1.0 })
                    {
                        const GridTuning tuning = measureGridTuning (mode, rate, note, inharmonicity, bend);
                        SCOPED_TRACE (std::string (nameOf (mode)) + " note " + std::to_string (note) + " inharm "
                                      + std::to_string (inharmonicity) + " bend " + std::to_string (bend) + " at "
                                      + std::to_string (rate));
                        EXPECT_LT (std::abs (tuning.grid0Cents), 0.5);
                        EXPECT_LT (std::abs (tuning.grid1Cents), 0.5);
                    }
}

TEST (StringVoice, BendBackToCentreRetunesToTheNote)
{
    struct Case
    {
        Mode mode;
        bool mpe;
        double bendValue;
        double vibratoDepth;
    };
    const Case cases[] = {
        { Mode::plucked, false, 0.6, 0.0 }, { Mode::plucked, false, -0.7, 0.0 }, { Mode::bar, false, 1.0, 0.0 },
        { Mode::bowed, false, -1.0, 0.0 },  { Mode::bowed, true, 0.5, 0.0 },     { Mode::plucked, false, 0.0, 1.0 },
    };
    for (const Case& c : cases)
        for (const double rest : { 0.0, 0.00009, -0.00009 })
        {
            auto pool = makePool (c.mode, 48000.0);
            pool->mpe = c.mpe;
            for (auto& v : pool->voices)
                v.mpe = c.mpe;
            pool->noteOn (62, 3, 0.7, 0.5, 7.0, 50.0, 30.0, 20.0);
            StringVoice& voice = pool->voices[0];
            const double unbent[2] = { voice.centre[0], voice.centre[1] };
            const double unbentNeighbour[2] = { voice.neighbour[0], voice.neighbour[1] };

            voice.bend = c.bendValue;
            voice.vibratoDepth = c.vibratoDepth;
            for (int n = 0; n < 200; ++n)
                renderPoolSample (*pool, 0.7);
            SCOPED_TRACE (std::string (nameOf (c.mode)) + " bend " + std::to_string (c.bendValue) + " rest "
                          + std::to_string (rest));
            ASSERT_NE (voice.centre[0], unbent[0]) << "the bend must detune the grid first";

            voice.bend = rest;
            voice.vibratoDepth = 0.0;
            renderPoolSample (*pool, 0.7);
            EXPECT_EQ (voice.centre[0], unbent[0]);
            EXPECT_EQ (voice.neighbour[0], unbentNeighbour[0]);
            if (c.mode != Mode::bowed)
            {
                EXPECT_EQ (voice.centre[1], unbent[1]);
                EXPECT_EQ (voice.neighbour[1], unbentNeighbour[1]);
            }
            EXPECT_FALSE (voice.coefficientsDetuned);
        }
}

TEST (StringVoice, BowedWheelWithoutMpeNeverRaisesPitch)
{
    auto pool = makePool (Mode::bowed, 44100.0);
    pool->noteOn (60, 1, 0.8, 0.5, 7.0, 50.0, 0.0, 0.0);
    StringVoice& voice = pool->voices[0];
    const double unbent = voice.neighbour[0];

    voice.bend = 1.0;
    renderPoolSample (*pool, 0.7);
    EXPECT_EQ (voice.neighbour[0], unbent);

    // Fully down: a tenth of the way to two semitones below, through the
    // wave term that dominates the neighbour coefficient.
    voice.bend = -1.0;
    renderPoolSample (*pool, 0.7);
    const double f0 = voice.noteFrequency + (voice.noteFrequency - voice.bendDownFrequency[0]) * -0.1;
    StringVoice reference;
    reference.prepare (44100.0);
    reference.bowed = true;
    // The same note, from the frequencies the pool gave it (the bowed tuning
    // included).
    reference.setNote (voice.noteFrequency, voice.bendUpFrequency[0], voice.bendDownFrequency[0],
                       voice.bendUpFrequency[1], voice.bendDownFrequency[1], 7.0, 50.0, 0.0, 0.0, false, 1.0);
    reference.updateGridCoefficients (0, f0);
    EXPECT_DOUBLE_EQ (voice.neighbour[0], reference.neighbour[0]);
}

TEST (StringVoice, ReleaseFadeLengths)
{
    struct Case
    {
        Mode mode;
        bool quick;
        int samples;
    };
    for (const Case& c : { Case { Mode::plucked, false, 5000 }, Case { Mode::bar, false, 5000 },
                           Case { Mode::bowed, false, 10000 }, Case { Mode::plucked, true, 1000 },
                           Case { Mode::bowed, true, 1000 } })
    {
        auto pool = makePool (c.mode, 44100.0);
        pool->noteOn (57, 1, 0.9, 0.5, 7.0, 50.0, 0.0, 0.0);
        StringVoice& voice = pool->voices[0];
        for (int n = 0; n < 500; ++n)
            renderPoolSample (*pool, 0.7);
        voice.noteOff (c.quick);

        int samples = 0;
        while (voice.active && samples < 20000)
        {
            renderPoolSample (*pool, 0.7);
            ++samples;
        }
        SCOPED_TRACE (std::string (nameOf (c.mode)) + (c.quick ? " quick" : ""));
        // The fade ends on the step that takes the gain below zero; rounding
        // of the repeated subtraction may add or save one step.
        EXPECT_NEAR (samples, c.samples + 1, 1);
        EXPECT_EQ (voice.gain, 1.0);
        EXPECT_EQ (voice.bend, 0.0);
        expectUnusedStorageZero (voice, "after release");
        for (int i = 0; i < StringVoice::grid0Capacity; ++i)
            ASSERT_EQ (voice.newest[0][i], 0.0);
        EXPECT_EQ (voice.nextSample (0.7), 0.0);
    }
}

TEST (StringVoice, PitchedBarReadsNoFurtherThan085)
{
    auto a = makePool (Mode::bar, 44100.0);
    auto b = makePool (Mode::bar, 44100.0);
    a->noteOn (48, 1, 0.8, 0.5, 7.0, 50.0, 10.0, 0.0);
    b->noteOn (48, 1, 0.8, 0.5, 7.0, 50.0, 10.0, 0.0);
    double difference = 0.0, level = 0.0;
    for (int n = 0; n < 2000; ++n)
    {
        const double x = renderPoolSample (*a, 0.9);
        const double y = renderPoolSample (*b, 0.85);
        difference = std::max (difference, std::abs (x - y));
        level = std::max (level, std::abs (y));
    }
    EXPECT_EQ (difference, 0.0);
    EXPECT_GT (level, 1e-4);
}

TEST (StringVoice, OutOfRangePickupReadsInsideTheArrays)
{
    // Pickups come from a smoothed parameter; a wild value must still read
    // inside the storage (past the grid everything is zero).
    auto pool = makePool (Mode::plucked, 44100.0);
    pool->noteOn (24, 1, 1.0, 0.5, 15.0, 90.0, 0.0, 0.0);
    ASSERT_GT (pool->voices[0].gridSize[0], 300);
    for (const double x : { -1.0, 0.0, 1.0, 1.5, 1e9, std::nan ("") })
        for (int n = 0; n < 50; ++n)
            ASSERT_TRUE (std::isfinite (renderPoolSample (*pool, x))) << x;
}

TEST (StringVoice, BowedNotesSoundOnTheirPitchOverTheKeyboard)
{
    // Bowed, the partials of the stiff, lossy string lock into one harmonic
    // series, which lay up to twenty cents off the grid's lowest mode, by an
    // amount that changes from note to note; each note's grid is tuned away
    // from the note by a measured amount. Default settings (bow position and
    // pickup 70), velocity 100; the strongest partial near the note from
    // 0.3 s on, over at least 64 periods.
    struct Case
    {
        double inharmonicity;
        double tolerance; // cents
    };
    for (const double rate : { 44100.0, 48000.0 })
        for (const Case c : { Case { 0.0, 5.0 }, Case { 100.0, 10.0 } })
        {
            auto pool = makePool (Mode::bowed, rate);
            for (auto& voice : pool->voices)
                voice.pluckPosition = 0.7;
            for (int note = StringVoicePool::lowestNote; note <= StringVoicePool::highestNote; ++note)
            {
                pool->reset();
                pool->noteOn (note, 1, 100.0 / 127.0, 0.5, 7.0, 50.0, c.inharmonicity, 0.0);
                const double target = 440.0 * std::pow (2.0, (note - 69) / 12.0);
                const int skip = static_cast<int> (rate * 0.3);
                const int length = static_cast<int> (rate * std::clamp (64.0 / target, 0.25, 1.0));
                std::vector<double> signal;
                signal.reserve ((size_t) length);
                for (int n = 0; n < skip + length; ++n)
                {
                    const double out = renderPoolSample (*pool, 0.7);
                    if (n >= skip)
                        signal.push_back (out);
                }
                const double cents = centsFrom (signal, rate, target);
                EXPECT_LT (std::abs (cents), c.tolerance)
                    << "note " << note << " inharmonicity " << c.inharmonicity << " at " << rate;
            }
        }
}

TEST (StringVoice, BowedNotesKeepTheirLevelThroughTheWheelRange)
{
    // Without MPE the wheel drives the bow. Held fully up before the note,
    // some notes (which ones moved with the grid sizes) started in a quieter
    // motion of the string, 5 to 7 dB below the note at rest. Velocity 100,
    // bow position and pickup 70; RMS from 0.7 to 0.95 s after the note-on,
    // the wheel moved 0.3 s after it or set just before it.
    enum class Wheel
    {
        atRest,
        upBefore,
        upWhileHeld,
        downBefore,
        downWhileHeld
    };
    auto levelOf = [] (StringVoicePool& pool, double rate, int note, Wheel wheel)
    {
        const double before = wheel == Wheel::upBefore ? 1.0 : wheel == Wheel::downBefore ? -1.0 : 0.0;
        const double whileHeld = wheel == Wheel::upWhileHeld ? 1.0 : wheel == Wheel::downWhileHeld ? -1.0 : 0.0;
        pool.reset();
        pool.pitchBend (before, 1);
        pool.noteOn (note, 1, 100.0 / 127.0, 0.5, 7.0, 50.0, 0.0, 0.0);
        pool.pitchBend (before, 1);
        const int moveAt = static_cast<int> (rate * 0.3);
        const int skip = static_cast<int> (rate * 0.7);
        const int end = static_cast<int> (rate * 0.95);
        double sum = 0.0;
        for (int n = 0; n < end; ++n)
        {
            if (n == moveAt && whileHeld != 0.0)
                pool.pitchBend (whileHeld, 1);
            const double out = renderPoolSample (pool, 0.7);
            if (n >= skip)
                sum += out * out;
        }
        return std::sqrt (sum / (end - skip));
    };

    for (const double rate : { 44100.0, 48000.0 })
    {
        auto pool = makePool (Mode::bowed, rate);
        for (auto& voice : pool->voices)
            voice.pluckPosition = 0.7;
        for (int note = 24; note <= 84; ++note)
        {
            const double atRest = levelOf (*pool, rate, note, Wheel::atRest);
            ASSERT_GT (atRest, 1e-3) << "note " << note << " at " << rate;
            for (const Wheel wheel : { Wheel::upBefore, Wheel::upWhileHeld, Wheel::downBefore, Wheel::downWhileHeld })
            {
                const double decibels = 20.0 * std::log10 (levelOf (*pool, rate, note, wheel) / atRest);
                EXPECT_LT (std::abs (decibels), 6.0) << "note " << note << " at " << rate << " wheel case "
                                                     << static_cast<int> (wheel);
            }
        }
    }
}
