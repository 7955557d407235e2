#include <gtest/gtest.h>

#include "engine/voices/SawVoicePool.h"
#include "engine/voices/StringVoicePool.h"
#include "engine/voices/VoiceTable.h"
#include "support/SpectralPeak.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Which notes sound when the seven voices run short: every note of a case is
// measured by the level of its fundamental in the pool's output and compared
// with the same note played alone.
namespace
{
    constexpr double modelRate = 44100.0;

    int samplesOf (double milliseconds) { return static_cast<int> (std::lround (milliseconds * 0.001 * modelRate)); }

    enum class Excitation { sawtooth, plucked, bowed, pitchedBar };

    const char* nameOf (Excitation e)
    {
        switch (e)
        {
            case Excitation::sawtooth: return "sawtooth";
            case Excitation::plucked: return "plucked";
            case Excitation::bowed: return "bowed";
            case Excitation::pitchedBar: return "pitched bar";
        }
        return "";
    }

    struct NoteEvent
    {
        int time;   // samples
        int note;
        int channel;
        bool on;
    };

    // Either pool, driven and read the way the frame renderer does.
    struct PoolRig
    {
        PoolRig (Excitation e, bool mpe) : excitation (e)
        {
            if (e == Excitation::sawtooth)
            {
                saw.prepare (1.0 / modelRate);
                saw.poly = true;
                saw.mpe = mpe;
                saw.setTone (0.7);
                return;
            }
            strings = std::make_unique<StringVoicePool>();
            strings->prepare (modelRate);
            strings->bowed = e == Excitation::bowed;
            strings->pitchedBar = e == Excitation::pitchedBar;
            strings->mpe = mpe;
            for (auto& voice : strings->voices)
            {
                voice.bowed = strings->bowed;
                voice.mpe = mpe;
                voice.pluckPosition = 0.7;
            }
        }

        void handle (const NoteEvent& event)
        {
            // The channel's timbre controller has not moved: 0, as after a reset.
            if (strings == nullptr)
            {
                if (event.on)
                    saw.noteOn (event.note, event.channel, 0.8, 0.0);
                else
                    saw.noteOff (event.note, event.channel);
            }
            else if (event.on)
                strings->noteOn (event.note, event.channel, 0.8, 0.0, 7.0, 50.0, 0.0, 0.0);
            else
                strings->noteOff (event.note, event.channel);
        }

        double nextSample()
        {
            if (strings == nullptr)
            {
                double out = 0.0;
                saw.renderMix (out);
                return out;
            }
            for (auto& voice : strings->voices)
                voice.advance();
            double out = 0.0;
            for (auto& voice : strings->voices)
                out += voice.nextSample (0.7);
            return out;
        }

        // Renders `length` samples; each event acts at its own sample, with
        // the pool's clock at that sample.
        std::vector<double> render (const std::vector<NoteEvent>& events, int length)
        {
            std::vector<double> out (static_cast<size_t> (length));
            for (int i = 0; i < length; ++i)
            {
                saw.setClock (i);
                if (strings != nullptr)
                    strings->setClock (i);
                for (const auto& event : events)
                    if (event.time == i)
                        handle (event);
                out[static_cast<size_t> (i)] = nextSample();
            }
            return out;
        }

        Excitation excitation;
        SawVoicePool saw;
        std::unique_ptr<StringVoicePool> strings;
    };

    double frequencyOf (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    enum class Heard { sounds, silent, notMeasured };

    struct Played
    {
        int note;
        int onset;     // samples
        int release;   // samples; `held` when never let go
        Heard expected;
    };

    struct Case
    {
        std::string name;
        std::vector<Played> notes;
        int measuredFrom;   // samples
    };

    constexpr int windowLength = 8192;
    constexpr int held = 1 << 30;

    // The events of the i-th note; with MPE on a new channel per note, as an
    // MPE controller hands them out.
    void addEventsOf (std::vector<NoteEvent>& events, const Played& played, size_t i, bool mpe)
    {
        const int channel = mpe ? 2 + static_cast<int> (i % 15) : 1;
        events.push_back ({ played.onset, played.note, channel, true });
        if (played.release != held)
            events.push_back ({ played.release, played.note, channel, false });
    }

    void addChord (std::vector<Played>& notes, std::initializer_list<int> chord, double onMs, double offMs,
                   Heard expected)
    {
        for (const int note : chord)
            notes.push_back ({ note, samplesOf (onMs), offMs < 0.0 ? held : samplesOf (offMs), expected });
    }

    std::vector<Case> makeCases()
    {
        std::vector<Case> cases;

        // A four-note chord held 300 ms, released, and the next chord after a gap.
        for (const double gapMs : { 10.0, 50.0, 500.0 })
        {
            Case c { "chord after chord at " + std::to_string (static_cast<int> (gapMs)) + " ms", {}, 0 };
            addChord (c.notes, { 60, 64, 67, 71 }, 0.0, 300.0, Heard::notMeasured);
            addChord (c.notes, { 62, 65, 69, 73 }, 300.0 + gapMs, -1.0, Heard::sounds);
            c.measuredFrom = samplesOf (300.0 + gapMs + 40.0);
            cases.push_back (c);
        }

        // Three chords, each 10 ms after the last one's release: the third
        // takes voices that the second has already taken over.
        {
            Case c { "three chords at 10 ms", {}, 0 };
            addChord (c.notes, { 60, 64, 67, 71 }, 0.0, 200.0, Heard::notMeasured);
            addChord (c.notes, { 62, 65, 69, 73 }, 210.0, 410.0, Heard::notMeasured);
            addChord (c.notes, { 59, 63, 66, 70 }, 420.0, -1.0, Heard::sounds);
            c.measuredFrom = samplesOf (460.0);
            cases.push_back (c);
        }

        // Eight and nine notes at once: seven voices play the first seven and
        // none of them gives way to another note of the same chord.
        for (const int count : { 8, 9 })
        {
            Case c { std::to_string (count) + " notes at once", {}, samplesOf (40.0) };
            for (int i = 0; i < count; ++i)
                c.notes.push_back ({ 60 + i, 0, held, i < 7 ? Heard::sounds : Heard::silent });
            cases.push_back (c);
        }

        // Eight notes rolled 5 ms apart: only the eighth needs a voice, and it
        // takes the highest held note among those that began long enough
        // before it (64, 15 ms before; 65 to 67 are too recent).
        static_assert (VoiceTable::protectedFrames * 1000 / 44100 >= 10 && VoiceTable::protectedFrames * 1000 / 44100 < 15,
                       "the rolled chords below are timed for a protection of 10 to 15 ms");
        {
            Case c { "8 notes rolled", {}, samplesOf (75.0) };
            for (int i = 0; i < 8; ++i)
                c.notes.push_back ({ 60 + i, samplesOf (5.0 * i), held, 60 + i != 64 ? Heard::sounds : Heard::silent });
            cases.push_back (c);
        }

        // The same, and then the taken-over key is let go: the voice belongs
        // to the new note and keeps sounding.
        {
            Case c { "8 notes rolled, taken-over key released", {}, samplesOf (75.0) };
            for (int i = 0; i < 8; ++i)
            {
                const bool takenOver = 60 + i == 64;
                c.notes.push_back ({ 60 + i, samplesOf (5.0 * i), takenOver ? samplesOf (45.0) : held,
                                     takenOver ? Heard::notMeasured : Heard::sounds });
            }
            cases.push_back (c);
        }

        // The same key struck every 10 ms, each strike let go after 5 ms but
        // the last: every voice is still fading when the later strikes come.
        // Measured once the released strikes have faded.
        {
            Case c { "same key struck repeatedly", {}, 0 };
            for (int i = 0; i < 12; ++i)
                c.notes.push_back ({ 64, samplesOf (10.0 * i), i < 11 ? samplesOf (10.0 * i + 5.0) : held,
                                     i < 11 ? Heard::notMeasured : Heard::sounds });
            c.measuredFrom = samplesOf (110.0 + 300.0);
            cases.push_back (c);
        }

        return cases;
    }
}

TEST (VoiceStealing, WhichNotesSound)
{
    const auto cases = makeCases();
    for (const Excitation excitation : { Excitation::sawtooth, Excitation::plucked, Excitation::bowed,
                                         Excitation::pitchedBar })
    {
        for (const bool mpe : { false, true })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (nameOf (excitation)) + (mpe ? ", MPE, " : ", poly, ") + c.name);
                const int length = c.measuredFrom + windowLength;
                std::vector<NoteEvent> events;
                for (size_t i = 0; i < c.notes.size(); ++i)
                    addEventsOf (events, c.notes[i], i, mpe);
                const auto together = PoolRig (excitation, mpe).render (events, length);

                // The notes that should sound, played without the others: the
                // chord alone. A note that should be silent is compared with
                // itself alone.
                std::vector<NoteEvent> chordEvents;
                for (size_t i = 0; i < c.notes.size(); ++i)
                    if (c.notes[i].expected == Heard::sounds)
                        addEventsOf (chordEvents, c.notes[i], i, mpe);
                const auto chordAlone = PoolRig (excitation, mpe).render (chordEvents, length);

                for (size_t i = 0; i < c.notes.size(); ++i)
                {
                    const auto& played = c.notes[i];
                    if (played.expected == Heard::notMeasured)
                        continue;
                    std::vector<NoteEvent> noteEvents;
                    addEventsOf (noteEvents, played, i, mpe);
                    const auto alone = played.expected == Heard::sounds
                                           ? chordAlone
                                           : PoolRig (excitation, mpe).render (noteEvents, length);

                    const double hz = frequencyOf (played.note);
                    const double reference = testsupport::levelAt (alone, c.measuredFrom, windowLength, hz, modelRate);
                    const double level = testsupport::levelAt (together, c.measuredFrom, windowLength, hz, modelRate);
                    ASSERT_GT (reference, 1e-4) << "note " << played.note;
                    const double ratio = level / reference;
                    if (played.expected == Heard::sounds)
                    {
                        EXPECT_GT (ratio, 0.7) << "note " << played.note << " missing";
                        EXPECT_LT (ratio, 1.4) << "note " << played.note;
                    }
                    else
                    {
                        EXPECT_LT (ratio, 0.1) << "note " << played.note << " still sounds";
                    }
                }
            }
        }
    }
}
