// Plays bowed notes on the framework-free voice pool, as the instrument plays
// them (bars aside), and prints one line per note: its level, its pitch and
// how far the pitch swings, how long it takes to reach half its level.
//
// Usage: skarnvel_bowed_sweep key=value ... (each a setting, defaults in
// Settings below), e.g.
//     skarnvel_bowed_sweep rate=48000 position=0 from=24 to=84
//     skarnvel_bowed_sweep wheel=1 from=28 to=64
//     skarnvel_bowed_sweep mpe=1 y=0 from=28 to=84
//     skarnvel_bowed_sweep vibrato=1 note=35 inharmonicity=87.5
//     skarnvel_bowed_sweep mpe=1 y=0.504 bend=0.999 bendat=1.0 bendoff=1.8
// Columns: note, dB RMS from `skip` s, cents (mean of the windows from
// `from_s` to `to_s`), cents min and max over those windows, ms to half the
// final level, the lowest and highest pitch over the whole run (cents), the
// pitch of the stretch from `from_s` to `to_s` as one window (cents), the
// fundamental over the strongest of partials 2..6 (dB), the bow's own tuning
// at the end (cents), the lowest and highest moment-to-moment pitch from
// `from_s` to `to_s`, the mean pitch before a bend and while it is held, and
// the largest step from the pitch before it once it has come back, and the
// same of its 20 ms means (cents).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/voices/StringVoicePool.h"
#include "tests/support/SpectralPeak.h"

namespace
{
    struct Settings
    {
        double rate = 44100.0;
        double velocity = 100.0;
        double inharmonicity = 0.0;
        double position = 70.0;
        double sustain = 7.0;
        double tone = 50.0;
        double wheel = 0.0;     // without MPE: -1..1, from before the note
        double mpe = 0.0;       // 1: MPE
        double y = 0.0;         // MPE controller 74 (0..1); 0 as with none sent
        double vibrato = 0.0;   // depth 0..1, from `vibratoat`
        double vibratoat = 0.3;
        double bend = 0.0;      // the pool's bend (-1..1) from `bendat` to `bendoff`
        double bendat = 1.0;
        double bendoff = 1.8;
        double bendramp = 0.0;  // the bend's release over this long (s)
        double seconds = 2.0;
        double skip = 0.3;      // level from here
        double from_s = 0.5;    // pitch windows from here
        double to_s = 1.5;
        double from = 24;
        double to = 84;
        double note = -1;       // one note only
        double trace = 0;       // 1: print the pitch every 50 ms; 2: every 10 ms around the bend's release
        double follow = 1;      // 0: the bow's own retuning off
    };

    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // The bow's own tuning of the last note played, in cents.
    double bowTuningCents = 0.0;
    // The bow's own tuning every 50 ms, in cents.
    std::vector<double> bowTuningTrace;

    std::vector<double> play (const Settings& s, int note)
    {
        auto pool = std::make_unique<StringVoicePool>();
        pool->prepare (s.rate);
        pool->bowed = true;
        pool->mpe = s.mpe > 0.5;
        for (auto& voice : pool->voices)
        {
            voice.bowed = true;
            voice.mpe = pool->mpe;
            voice.pluckPosition = s.position * 0.01;
            voice.bowFollowsPitch = s.follow > 0.5;
        }
        if (! pool->mpe)
            pool->pitchBend (s.wheel, 1);
        const double velocity = (double) ((float) s.velocity / 127.0f);
        pool->noteOn (note, 2, velocity, s.y, s.sustain, s.tone, s.inharmonicity, 0.0);
        const int total = (int) (s.rate * s.seconds);
        const int vibratoAt = (int) (s.rate * s.vibratoat);
        const int bendAt = (int) (s.rate * s.bendat);
        const int bendOff = (int) (s.rate * s.bendoff);
        const int rampSamples = (int) (s.rate * s.bendramp);
        std::vector<double> signal ((size_t) total);
        for (int n = 0; n < total; ++n)
        {
            if (n == vibratoAt && s.vibrato > 0.0)
                pool->setVibratoDepth (s.vibrato);
            if (s.bend != 0.0 && n == bendAt)
                pool->pitchBend (s.bend, pool->mpe ? 2 : 1);
            if (s.bend != 0.0 && n >= bendOff && n <= bendOff + rampSamples)
                pool->pitchBend (s.bend * (1.0 - (n - bendOff + 1.0) / (rampSamples + 1.0)), pool->mpe ? 2 : 1);
            for (auto& voice : pool->voices)
                voice.advance();
            double out = 0.0;
            for (auto& voice : pool->voices)
                out += voice.nextSample (0.7);
            signal[(size_t) n] = out;
            if (n % (int) ((s.trace > 1.5 ? 0.01 : 0.05) * s.rate) == 0)
                for (const auto& voice : pool->voices)
                    if (voice.active)
                        bowTuningTrace.push_back (1200.0 * std::log2 (voice.bowTuning));
        }
        for (const auto& voice : pool->voices)
            if (voice.active)
                bowTuningCents = 1200.0 * std::log2 (voice.bowTuning);
        return signal;
    }

    double rmsDb (const std::vector<double>& x, int from, int to)
    {
        double sum = 0.0;
        for (int n = from; n < to; ++n)
            sum += x[(size_t) n] * x[(size_t) n];
        return 10.0 * std::log10 (sum / std::max (1, to - from) + 1e-30);
    }
}

int main (int argc, char** argv)
{
    Settings s;
    struct Field
    {
        const char* name;
        double* value;
    };
    const Field fields[] = { { "rate", &s.rate }, { "velocity", &s.velocity }, { "inharmonicity", &s.inharmonicity },
                             { "position", &s.position }, { "sustain", &s.sustain }, { "tone", &s.tone },
                             { "wheel", &s.wheel }, { "mpe", &s.mpe }, { "y", &s.y }, { "vibrato", &s.vibrato },
                             { "vibratoat", &s.vibratoat }, { "bend", &s.bend }, { "bendat", &s.bendat },
                             { "bendoff", &s.bendoff }, { "bendramp", &s.bendramp }, { "seconds", &s.seconds }, { "skip", &s.skip },
                             { "from_s", &s.from_s }, { "to_s", &s.to_s }, { "from", &s.from }, { "to", &s.to },
                             { "note", &s.note }, { "trace", &s.trace },
                             { "follow", &s.follow } };
    for (int a = 1; a < argc; ++a)
    {
        const char* eq = std::strchr (argv[a], '=');
        bool known = false;
        if (eq != nullptr)
            for (const Field& f : fields)
                if (std::string (argv[a], (size_t) (eq - argv[a])) == f.name)
                {
                    *f.value = std::atof (eq + 1);
                    known = true;
                }
        if (! known)
        {
            std::fprintf (stderr, "unknown argument %s\n", argv[a]);
            return 1;
        }
    }
    if (s.note >= 0)
        s.from = s.to = s.note;

    for (int note = (int) s.from; note <= (int) s.to; ++note)
    {
        bowTuningTrace.clear();
        const auto x = play (s, note);
        // With DUMP=file in the environment, the note's samples as raw doubles.
        if (const char* dump = std::getenv ("DUMP"))
            if (FILE* file = std::fopen (dump, "wb"))
            {
                std::fwrite (x.data(), sizeof (double), x.size(), file);
                std::fclose (file);
            }
        const double f = noteFrequency (note);
        const int total = (int) x.size();
        const double level = rmsDb (x, std::min (total - 1, (int) (s.skip * s.rate)), total);

        // Time to half the final level: 10 ms windows against the level of
        // the last 0.3 s.
        const double finalDb = rmsDb (x, std::max (0, total - (int) (0.3 * s.rate)), total);
        const int hop = (int) (0.01 * s.rate);
        double halfMs = -1.0;
        for (int n = 0; n + hop <= total; n += hop)
            if (rmsDb (x, n, n + hop) > finalDb - 6.02)
            {
                halfMs = 1000.0 * n / s.rate;
                break;
            }

        // Pitch in windows of at least 8 periods and 0.1 s, every 50 ms.
        const int window = (int) (s.rate * std::max (0.1, 8.0 / f));
        double sum = 0.0, low = 1e9, high = -1e9, allLow = 1e9, allHigh = -1e9;
        int count = 0;
        for (int start = (int) (0.1 * s.rate); start + window <= total; start += (int) (0.05 * s.rate))
        {
            const std::vector<double> part (x.begin() + start, x.begin() + start + window);
            const double cents = rmsDb (part, 0, window) < -150.0 ? 0.0 : testsupport::centsFrom (part, s.rate, f);
            const double centre = (start + 0.5 * window) / s.rate;
            if (s.trace > 0.5 && s.trace < 1.5)
            {
                const size_t at = (size_t) (centre / 0.05);
                std::printf ("  %.3f s %+.1f bow %+.1f\n", centre, cents,
                             at < bowTuningTrace.size() ? bowTuningTrace[at] : 0.0);
            }
            allLow = std::min (allLow, cents);
            allHigh = std::max (allHigh, cents);
            if (centre >= s.from_s && centre <= s.to_s)
            {
                sum += cents;
                ++count;
                low = std::min (low, cents);
                high = std::max (high, cents);
            }
        }
        const int heldFrom = std::min (total - 2, (int) (s.from_s * s.rate));
        const int heldTo = std::min (total, (int) (s.to_s * s.rate));
        const std::vector<double> held (x.begin() + heldFrom, x.begin() + heldTo);
        const double heldCents = testsupport::centsFrom (held, s.rate, f);
        // The fundamental over the strongest of partials 2..6, from `skip` s
        // over 0.2 s (dB).
        const int rs = std::min (total - 2, (int) (s.skip * s.rate));
        const int rl = std::min (total - rs, (int) (0.2 * s.rate));
        const double fundamental = testsupport::levelAt (x, rs, rl, f, s.rate);
        double strongest = 1e-12;
        for (int k = 2; k <= 6; ++k)
            if (k * f < 0.45 * s.rate)
                strongest = std::max (strongest, testsupport::levelAt (x, rs, rl, k * f, s.rate));
        const double registerDb = 20.0 * std::log10 (std::max (fundamental, 1e-12) / strongest);
        // The moment-to-moment pitch: its lowest and highest from `from_s`
        // to `to_s`; with a bend, its mean before the bend, while held (from
        // 0.3 s after it) and the largest step from the mean before, from 40
        // ms (and three periods) after it came back for 0.4 s.
        const auto track = testsupport::centsTrack (x, s.rate, f);
        auto index = [&] (double seconds) { return (size_t) std::clamp ((int) (seconds * s.rate), 0, total); };
        double trackLow = 1e9, trackHigh = -1e9;
        for (size_t n = index (s.from_s); n < index (s.to_s); ++n)
        {
            trackLow = std::min (trackLow, track[n]);
            trackHigh = std::max (trackHigh, track[n]);
        }
        auto mean = [&] (double from, double to)
        {
            double m = 0.0;
            for (size_t n = index (from); n < index (to); ++n)
                m += track[n];
            return m / (double) std::max<size_t> (1, index (to) - index (from));
        };
        const double before = mean (s.bendat - 0.2, s.bendat);
        const double bent = mean (s.bendat + 0.3, s.bendoff);
        double back = 0.0;
        for (size_t n = index (s.bendoff + 0.04 + 3.0 / f); n < index (s.bendoff + 0.44); ++n)
            back = std::max (back, std::abs (track[n] - before));
        // The same over 20 ms means: high notes at 44.1 kHz jitter by up to
        // 10 cents from one period to the next (slips fall on whole
        // samples) whether bent or not.
        double smoothBack = 0.0;
        for (double t = s.bendoff + 0.04 + 3.0 / f; t + 0.02 <= s.bendoff + 0.44; t += 0.005)
            smoothBack = std::max (smoothBack, std::abs (mean (t, t + 0.02) - before));

        if (s.trace > 1.5)
            for (double t = s.trace > 2.5 ? s.bendat - 0.05 : s.bendoff - 0.05; t < (s.trace > 2.5 ? s.bendat + 0.45 : s.bendoff + 0.45); t += 0.01)
            {
                const size_t at = (size_t) std::lround (t / 0.01);
                std::printf ("  %.3f s %+.1f bow %+.1f\n", t, track[index (t)],
                             at < bowTuningTrace.size() ? bowTuningTrace[at] : 0.0);
            }
        std::printf ("%d %.1f %+.2f %+.2f %+.2f %.0f %+.1f %+.1f %+.2f %.1f %+.1f %+.1f %+.1f %+.1f %+.1f %.1f %.1f\n", note,
                     level, count > 0 ? sum / count : 0.0, low, high, halfMs, allLow, allHigh, heldCents, registerDb,
                     bowTuningCents, trackLow, trackHigh, before, bent, back, smoothBack);
        std::fflush (stdout);
    }
}
