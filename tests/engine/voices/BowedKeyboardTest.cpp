#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/voices/StringVoicePool.h"
#include "support/SpectralPeak.h"

// The bowed string over the whole keyboard (notes 24..84), played as the
// instrument plays it: through the voice pool, one note alone, the output of
// its voice as the plug-in mixes it (before the bars). Sweeps too long to
// run through the built bundle; StringPitchTest hears some of these cases
// there.
namespace
{
constexpr int lowestNote = 24;
constexpr int highestNote = 84;
constexpr int noteCount = highestNote - lowestNote + 1;

struct Settings
{
    double rate = 44100.0; // the model rate (88.2 and 96 kHz run at 44.1 and 48)
    int velocity = 100;
    double inharmonicity = 0.0;
    double bowPosition = 70.0; // "stringpluckpos", 0..100
    double sustain = 7.0;
    double tone = 50.0;
};

double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// measure (note) for every note, on a few threads: each note is a voice pool
// of its own.
template <typename Result, typename Measure>
std::vector<Result> overTheKeyboard (Measure measure)
{
    std::vector<Result> results (noteCount);
    std::atomic<int> next { 0 };
    const int threadCount = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back (
            [&]
            {
                for (int i = next++; i < noteCount; i = next++)
                    results[(size_t) i] = measure (lowestNote + i);
            });
    for (auto& thread : threads)
        thread.join();
    return results;
}

// `seconds` of the note from `skip` seconds after its note-on; the pickup
// at its default, 70.
std::vector<double> renderBowedNote (const Settings& s, int note, double skip, double seconds)
{
    auto pool = std::make_unique<StringVoicePool>();
    pool->prepare (s.rate);
    pool->bowed = true;
    for (auto& voice : pool->voices)
    {
        voice.bowed = true;
        voice.pluckPosition = s.bowPosition * 0.01;
    }
    // As the plug-in hands MIDI velocity over.
    const double velocity = (double) ((float) s.velocity / 127.0f);
    pool->noteOn (note, 1, velocity, 0.0, s.sustain, s.tone, s.inharmonicity, 0.0);

    const int skipped = (int) (s.rate * skip);
    const int length = (int) (s.rate * seconds);
    std::vector<double> signal;
    signal.reserve ((size_t) length);
    for (int n = 0; n < skipped + length; ++n)
    {
        for (auto& voice : pool->voices)
            voice.advance();
        double out = 0.0;
        for (auto& voice : pool->voices)
            out += voice.nextSample (0.7);
        if (n >= skipped)
            signal.push_back (out);
    }
    return signal;
}

// The heard pitch as a host hears a held note: the strongest partial within
// 70 cents of the note, from 0.3 s after the note-on, over at least 64
// periods (a quarter to a whole second).
double heardCents (const Settings& s, int note)
{
    const double f = noteFrequency (note);
    const auto signal = renderBowedNote (s, note, 0.3, std::clamp (64.0 / f, 0.25, 1.0));
    return testsupport::centsFrom (signal, s.rate, f);
}

struct Register
{
    double fundamentalOverPartials; // dB of partial 1 over the strongest of partials 2..6
    double level;                   // dB RMS
};

// From 0.3 s after the note-on, over 0.2 s: long enough to part the partials
// of the lowest note, which the one-slip motion locks onto exact harmonics.
Register registerOf (const Settings& s, int note)
{
    const double f = noteFrequency (note);
    const auto signal = renderBowedNote (s, note, 0.3, 0.2);
    const int length = (int) signal.size();
    const double fundamental = testsupport::levelAt (signal, 0, length, f, s.rate);
    double strongest = 1e-12;
    for (int k = 2; k <= 6; ++k)
        if (k * f < 0.45 * s.rate)
            strongest = std::max (strongest, testsupport::levelAt (signal, 0, length, k * f, s.rate));
    double sum = 0.0;
    for (const double x : signal)
        sum += x * x;
    return { 20.0 * std::log10 (std::max (fundamental, 1e-12) / strongest),
             10.0 * std::log10 (sum / length + 1e-30) };
}
}

TEST (BowedKeyboard, EveryNoteSoundsItsFundamentalAtEveryVelocity)
{
    // Started softly, the bow once left some notes in a motion with two or
    // three slips a period: the octave or the twelfth sounded, the note 20
    // to 185 dB below it and 6 to 13 dB quieter than its neighbours (44.1
    // kHz: velocity 25 note 43, 50 note 68, 55 note 63, 60 notes 59, 66 and
    // 84, 65 notes 57 and 78; 48 kHz: 45 notes 54 and 55, 50 note 55, 70
    // note 76, 80 note 63). Velocities sampled: those and both ends.
    for (const double rate : { 44100.0, 48000.0 })
        for (const int velocity : { 10, 25, 45, 50, 55, 60, 65, 70, 80, 100, 127 })
        {
            Settings s;
            s.rate = rate;
            s.velocity = velocity;
            const auto heard = overTheKeyboard<Register> ([&s] (int note) { return registerOf (s, note); });
            for (int i = 0; i < noteCount; ++i)
            {
                SCOPED_TRACE (std::to_string ((int) rate) + " Hz velocity " + std::to_string (velocity) + " note "
                              + std::to_string (lowestNote + i));
                EXPECT_GT (heard[(size_t) i].fundamentalOverPartials, -20.0);
                double neighbours = 0.0;
                int count = 0;
                for (const int j : { i - 1, i + 1 })
                    if (j >= 0 && j < noteCount)
                    {
                        neighbours += heard[(size_t) j].level;
                        ++count;
                    }
                EXPECT_LT (std::abs (heard[(size_t) i].level - neighbours / count), 6.0);
            }
        }
}

TEST (BowedKeyboard, EveryNoteIsInTuneBetweenTheSettingsItsTuningWasMeasuredAt)
{
    // The tuning the bow starts from was measured at the default settings,
    // in inharmonicity columns 0, 25, 50, 75 and 100 (interpolated in
    // between), and bow position 70. Off those it once left up to 21 notes
    // of 61 more than 5 cents off, and up to 24 cents.
    struct Case
    {
        const char* name;
        double Settings::*setting;
        double value;
    };
    const Case cases[] = {
        { "inharmonicity", &Settings::inharmonicity, 12.5 }, { "inharmonicity", &Settings::inharmonicity, 62.5 },
        { "inharmonicity", &Settings::inharmonicity, 87.5 }, { "inharmonicity", &Settings::inharmonicity, 92.5 },
        { "bow position", &Settings::bowPosition, 25.0 },     { "bow position", &Settings::bowPosition, 90.0 },
        { "bow position", &Settings::bowPosition, 100.0 },    { "sustain", &Settings::sustain, 1.0 },
        { "sustain", &Settings::sustain, 15.0 },              { "tone", &Settings::tone, 10.0 },
        { "tone", &Settings::tone, 90.0 },
    };
    for (const double rate : { 44100.0, 48000.0 })
        for (const Case& c : cases)
        {
            Settings s;
            s.rate = rate;
            s.*c.setting = c.value;
            const auto cents = overTheKeyboard<double> ([&s] (int note) { return heardCents (s, note); });
            for (int i = 0; i < noteCount; ++i)
                EXPECT_LT (std::abs (cents[(size_t) i]), 5.0)
                    << (int) rate << " Hz " << c.name << " " << c.value << " note " << lowestNote + i;
        }
}
