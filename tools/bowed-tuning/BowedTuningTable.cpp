// Measures the bowed string's starting tuning table
// (engine/voices/BowedTuning.cpp) and prints it as C++ rows: for each model
// rate, inharmonicity and note, the detune of grid 0 that makes the bowed note
// sound on its pitch.
//
// The voice is played as the instrument plays it at its default settings
// (sustain 7, tone 50, chorus 0, bow position 70, pickup 70, velocity 100),
// alone, without the table and without the bow's own retuning, and heard as
// a host hears it: the strongest partial near the note, 0.3 s after the
// note-on, over at least 64 periods.
//
// The heard pitch follows the grid's detune cent for cent, except that it
// jumps by up to twenty cents where the detune changes the grid's size; on
// some notes no stretch between two jumps reaches the note, so the table
// holds the detune nearest to it. A fine scan of the detune finds it, with
// half a cent of room from the next jump.
//
// Usage: skarnvel_bowed_tuning [44100|48000 [0..4]] > rows.txt
// (some ten minutes for one rate and column)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/voices/BowedTuning.h"
#include "engine/voices/StringVoicePool.h"
#include "tests/support/SpectralPeak.h"

namespace
{
    constexpr double velocity = 100.0 / 127.0;
    constexpr double position = 0.7;

    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // Cents of the heard pitch from the note, with grid 0 tuned `detune`
    // cents away from it.
    double heardCents (StringVoicePool& pool, double rate, int note, double inharmonicity, double detune)
    {
        StringVoice& voice = pool.voices[0];
        voice.reset();
        voice.pluckPosition = position;
        double frequencies[5];
        pool.noteFrequenciesOf (note, frequencies);
        const double ratio = std::exp2 (detune / 1200.0);
        for (double& frequency : frequencies)
            frequency *= ratio;
        // The bow's own retuning off: the scheme as it stands.
        voice.bowFollowsPitch = false;
        voice.setNote (frequencies[0], frequencies[1], frequencies[2], frequencies[3], frequencies[4], 7.0, 50.0,
                       inharmonicity, 0.0, false, ratio);
        voice.noteOn (velocity);

        const double target = noteFrequency (note);
        const int skip = static_cast<int> (rate * 0.3);
        const int length = static_cast<int> (rate * std::clamp (64.0 / target, 0.25, 1.0));
        std::vector<double> signal;
        signal.reserve ((size_t) length);
        for (int n = 0; n < skip + length; ++n)
        {
            voice.advance();
            const double out = voice.nextSample (position);
            if (n >= skip)
                signal.push_back (out);
        }
        return testsupport::centsFrom (signal, rate, target);
    }

    double tuningFor (StringVoicePool& pool, double rate, int note, double inharmonicity)
    {
        auto heard = [&] (double detune)
        {
            // As the table will hold it.
            return heardCents (pool, rate, note, inharmonicity, static_cast<float> (std::round (detune * 100.0) / 100.0));
        };

        // A fine scan, then the detune nearest the note that keeps half a
        // cent of room on either side (the same stretch there, so that a
        // slightly different note start cannot tip it over a jump).
        constexpr double step = 0.25;
        constexpr int room = 2; // steps
        std::vector<double> detunes, offsets;
        for (double detune = -40.0; detune <= 30.0; detune += step)
        {
            detunes.push_back (detune);
            offsets.push_back (heard (detune));
        }
        const int count = static_cast<int> (detunes.size());
        auto sameStretch = [&] (int from, int to)
        {
            return std::abs (offsets[(size_t) to] - offsets[(size_t) from] - (detunes[(size_t) to] - detunes[(size_t) from]))
                   < 0.3;
        };

        int bestIndex = -1;
        double bestCost = 1e9;
        for (int i = 0; i < count; ++i)
        {
            const bool roomy = i >= room && i + room < count && sameStretch (i, i - room) && sameStretch (i, i + room);
            const double cost = std::abs (offsets[(size_t) i]) + (roomy ? 0.0 : 5.0) + 0.002 * std::abs (detunes[(size_t) i]);
            if (cost < bestCost)
            {
                bestCost = cost;
                bestIndex = i;
            }
        }

        // Onto the note within the stretch, where it reaches it.
        double best = detunes[(size_t) bestIndex];
        double bestOffset = offsets[(size_t) bestIndex];
        const double onNote = best - bestOffset;
        if (std::abs (onNote - best) <= step * 0.5)
        {
            const double offset = heard (onNote);
            if (std::abs (offset) < std::abs (bestOffset))
            {
                best = onNote;
                bestOffset = offset;
            }
        }
        if (bestCost >= 5.0 || std::abs (bestOffset) > 1.0)
            std::fprintf (stderr, "note %d at %.0f Hz, inharmonicity %.0f: %.2f cents sounds %+.2f%s\n", note, rate,
                          inharmonicity, best, bestOffset, bestCost >= 5.0 ? " next to a jump" : "");
        return std::round (best * 100.0) / 100.0;
    }
}

int main (int argc, char** argv)
{
    // Optionally one model rate (44100 or 48000) and one inharmonicity
    // column (0 to 4) only, to run them side by side.
    const double only = argc > 1 ? std::atof (argv[1]) : 0.0;
    const int onlyColumn = argc > 2 ? std::atoi (argv[2]) : -1;
    for (const double rate : { 44100.0, 48000.0 })
    {
        if (only != 0.0 && only != rate)
            continue;
        auto pool = std::make_unique<StringVoicePool>();
        pool->prepare (rate);
        pool->bowed = true;
        for (auto& voice : pool->voices)
            voice.bowed = true;

        std::printf ("    {   // %.0f Hz\n", rate);
        for (int column = 0; column < BowedTuning::inharmonicityCount; ++column)
        {
            if (onlyColumn >= 0 && onlyColumn != column)
                continue;
            const double inharmonicity = column * BowedTuning::inharmonicityStep;
            std::printf ("        {   // inharmonicity %.0f, notes %d..%d\n", inharmonicity, BowedTuning::lowestNote,
                         BowedTuning::highestNote);
            for (int note = BowedTuning::lowestNote; note <= BowedTuning::highestNote; ++note)
            {
                const int index = note - BowedTuning::lowestNote;
                std::printf ("%s%6.2ff,%s", index % 10 == 0 ? "            " : " ",
                             tuningFor (*pool, rate, note, inharmonicity),
                             index % 10 == 9 || note == BowedTuning::highestNote ? "\n" : "");
                std::fflush (stdout);
            }
            std::printf ("        },\n");
        }
        std::printf ("    },\n");
    }
}
