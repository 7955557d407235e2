#include <gtest/gtest.h>

#include "engine/voices/SawVoicePool.h"
#include "engine/voices/VoiceTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    constexpr double sampleRate = 44100.0;

    struct PoolFixture
    {
        explicit PoolFixture (bool poly, bool mpe = false)
        {
            pool.prepare (1.0 / sampleRate);
            pool.poly = poly || mpe;
            pool.mpe = mpe;
            pool.reset();
            pool.setTone (0.7);
        }

        // The pool's clock runs with the frames, as the engine's does.
        void render (int samples)
        {
            double out = 0.0;
            for (int i = 0; i < samples; ++i)
                pool.renderMix (out);
            frames += samples;
            pool.setClock (frames);
        }

        int activeCount() const
        {
            int count = 0;
            for (const auto& voice : pool.voices)
                count += voice.active ? 1 : 0;
            return count;
        }

        int voiceOfKey (int key) const
        {
            for (int i = 0; i < SawVoicePool::numVoices; ++i)
                if (pool.voiceKeys[i] == key)
                    return i;
            return -1;
        }

        // Rising or holding: neither released, stolen nor silent. Events of a
        // block act before its first sample, so a note may be released or
        // stolen before its envelope has left 0.
        bool sounding (int voice) const
        {
            const auto& v = pool.voices[voice];
            const auto& e = v.envelope;
            return v.active && (e.attacking || e.decaying || (e.level > 0.0 && ! e.releasing));
        }

        SawVoicePool pool;
        std::int64_t frames = 0;
    };

    constexpr int protectedFrames = (int) VoiceTable::protectedFrames;
}

TEST (SawVoicePool, ResetClearsTheTables)
{
    PoolFixture f (true);
    for (int n = 60; n < 64; ++n)
        f.pool.noteOn (n, 0, 1.0, 0.0);
    f.render (10);
    f.pool.reset();
    EXPECT_EQ (f.activeCount(), 0);
    for (int i = 0; i < SawVoicePool::numVoices; ++i)
    {
        EXPECT_EQ (f.pool.voiceKeys[i], -1);
        EXPECT_EQ (f.pool.voiceNotes[i], 0);
        EXPECT_EQ (f.pool.levels[i], 1.0);
        EXPECT_EQ (f.pool.levelTargets[i], 1.0);
    }
    EXPECT_EQ (f.pool.currentVoice, 0);
    EXPECT_EQ (f.pool.heldCount, 0);
}

TEST (SawVoicePool, MonoGlidesOnlyInsideAPhrase)
{
    PoolFixture f (false);
    for (auto& voice : f.pool.voices)
        voice.glideTime = 0.05;
    auto& voice = f.pool.voices[0];

    // The first key of a phrase jumps to its pitch.
    f.pool.noteOn (57, 0, 1.0, 0.0);
    EXPECT_EQ (voice.frequency, 220.0);
    EXPECT_EQ (voice.glideStep, 0.0);
    f.render (1000);

    // A second key while the first is held glides there.
    f.pool.noteOn (69, 0, 1.0, 0.0);
    EXPECT_EQ (voice.targetFrequency, 440.0);
    EXPECT_GT (voice.glideStep, 0.0);
    f.render (100);
    EXPECT_GT (voice.frequency, 220.0);
    EXPECT_LT (voice.frequency, 440.0);
    f.render (3000);
    EXPECT_NEAR (voice.frequency, 440.0, 0.1);

    // All keys up, then a new phrase: no glide.
    f.pool.noteOff (57, 0);
    EXPECT_FALSE (voice.envelope.releasing);
    f.pool.noteOff (69, 0);
    EXPECT_TRUE (voice.envelope.releasing);
    EXPECT_EQ (f.pool.heldCount, 0);
    f.render (20000);
    EXPECT_FALSE (voice.active);
    f.pool.noteOn (45, 0, 1.0, 0.0);
    EXPECT_EQ (voice.frequency, 110.0);
    EXPECT_EQ (voice.glideStep, 0.0);
    f.render (1000);

    // A new phrase started while the last note is still releasing does not glide either.
    f.pool.noteOff (45, 0);
    f.render (100);
    EXPECT_TRUE (voice.active);
    f.pool.noteOn (57, 0, 1.0, 0.0);
    EXPECT_EQ (voice.frequency, 220.0);
}

TEST (SawVoicePool, MonoSoundsUntilItsLastKeyIsUp)
{
    PoolFixture f (false);
    f.pool.noteOn (60, 0, 1.0, 0.0);
    f.pool.noteOn (64, 0, 1.0, 0.0);
    f.render (100);
    f.pool.noteOff (60, 0);
    EXPECT_TRUE (f.sounding (0));
    EXPECT_EQ (f.pool.voices[0].note, 64.0);   // no return to a held key's pitch
    f.pool.noteOff (64, 0);
    EXPECT_FALSE (f.sounding (0));
    // A stray note-off neither underflows the count nor breaks the next phrase.
    f.pool.noteOff (70, 0);
    EXPECT_EQ (f.pool.heldCount, 0);
    f.pool.noteOn (62, 0, 1.0, 0.0);
    EXPECT_EQ (f.pool.heldCount, 1);
    EXPECT_TRUE (f.sounding (0));
}

TEST (SawVoicePool, MonoComputesOnlyTheFirstVoice)
{
    PoolFixture f (false);
    f.pool.voices[3].noteOn (60, false);   // would sound if it were mixed
    f.pool.noteOn (60, 0, 1.0, 0.0);
    double out = 0.0, reference = 0.0;
    SawVoice alone = f.pool.voices[0];
    for (int i = 0; i < 500; ++i)
    {
        f.pool.renderMix (out);
        reference = alone.nextSample();
        ASSERT_EQ (out, reference);
    }
    EXPECT_EQ (f.pool.voices[3].phase, 0.0);
}

TEST (SawVoicePool, NoteWithNoFreeVoiceTakesTheReleasedOrHighestHeldVoice)
{
    // Seven notes, each long after the last, some let go; then an eighth note.
    struct Case { std::vector<int> notes; std::vector<int> released; int takenNote; };
    const Case cases[] = {
        { { 60, 62, 64, 65, 67, 69, 50 }, {}, 69 },
        { { 72, 60, 62, 64, 65, 67, 80 }, {}, 80 },        // the highest held, whichever came last
        { { 70, 60, 60, 61, 62, 63, 64 }, {}, 70 },        // voice 0 holds the highest note
        { { 60, 62, 64, 65, 67, 69, 71 }, { 62, 67 }, 62 }, // released first: faded furthest
        { { 60, 62, 64, 65, 67, 69, 71 }, { 67, 62 }, 67 },
    };
    for (const auto& c : cases)
    {
        PoolFixture f (true);
        for (const int n : c.notes)
        {
            f.pool.noteOn (n, 0, 1.0, 0.0);
            f.render (2000);
        }
        for (const int n : c.released)
        {
            f.pool.noteOff (n, 0);
            f.render (1000);
        }
        // Seven notes on seven voices: none was cut short.
        EXPECT_EQ (f.activeCount(), 7);
        for (int v = 0; v < SawVoicePool::numVoices; ++v)
            EXPECT_EQ (f.pool.voices[v].envelope.releasing, f.pool.voiceNotes[v] == 0) << v;

        int taken = -1;
        for (int v = 0; v < SawVoicePool::numVoices; ++v)
            if (c.notes[static_cast<size_t> (v)] == c.takenNote)
                taken = v;
        const double levelBefore = f.pool.voices[taken].envelope.level;

        f.pool.noteOn (40, 0, 1.0, 0.0);
        EXPECT_EQ (f.pool.currentVoice, taken);
        EXPECT_EQ (f.pool.voiceKeys[taken], 40);
        EXPECT_EQ (f.pool.voiceNotes[taken], 40);
        EXPECT_EQ (f.pool.voices[taken].note, 40.0);
        // The new note attacks from where the old one was, not from silence.
        EXPECT_EQ (f.pool.voices[taken].envelope.level, levelBefore);
        EXPECT_TRUE (f.pool.voices[taken].envelope.attacking);

        // No other voice was touched.
        for (int v = 0; v < SawVoicePool::numVoices; ++v)
            if (v != taken)
                EXPECT_EQ (f.pool.voiceNotes[v] == 0, std::count (c.released.begin(), c.released.end(),
                                                                  c.notes[static_cast<size_t> (v)]) > 0) << v;
        f.render (100);
        EXPECT_EQ (f.activeCount(), 7);
        EXPECT_TRUE (f.sounding (taken));
    }
}

TEST (SawVoicePool, NotesOfOneChordNeverTakeEachOthersVoices)
{
    // Eight notes at once: seven voices play the first seven, nothing is cut
    // short, and the eighth finds no voice it may take, also a little later.
    PoolFixture f (true);
    const int notes[] = { 60, 62, 64, 65, 67, 69, 71 };
    for (const int n : notes)
        f.pool.noteOn (n, 0, 1.0, 0.0);
    f.pool.noteOn (48, 0, 0.5, 0.0);
    EXPECT_EQ (f.voiceOfKey (48), -1);
    EXPECT_EQ (f.pool.currentVoice, 6);
    f.render (protectedFrames - 1);
    f.pool.noteOn (48, 0, 0.5, 0.0);
    EXPECT_EQ (f.voiceOfKey (48), -1);
    for (int v = 0; v < SawVoicePool::numVoices; ++v)
    {
        EXPECT_TRUE (f.sounding (v)) << v;
        EXPECT_EQ (f.pool.voiceKeys[v], notes[v]) << v;
    }

    // Once the chord is that old, a note takes over the highest one (71 on
    // voice 6), which then belongs to the new note alone.
    f.render (1);
    f.pool.noteOn (48, 0, 0.5, 0.0);
    EXPECT_EQ (f.pool.currentVoice, 6);
    EXPECT_EQ (f.pool.voiceKeys[6], 48);
    EXPECT_EQ (f.voiceOfKey (71), -1);
    f.render (100);
    f.pool.noteOff (71, 0);
    EXPECT_TRUE (f.sounding (6));
    f.pool.noteOff (48, 0);
    EXPECT_TRUE (f.pool.voices[6].envelope.releasing);

    // Every remaining note-off releases its own note, and nothing hangs.
    for (int v = 0; v < 6; ++v)
    {
        EXPECT_TRUE (f.sounding (v)) << v;
        f.pool.noteOff (notes[v], 0);
        EXPECT_FALSE (f.sounding (v));
        EXPECT_EQ (f.pool.voiceKeys[v], -1);
    }
    f.render (static_cast<int> (sampleRate));
    EXPECT_EQ (f.activeCount(), 0);
}

TEST (SawVoicePool, TakenOverVoiceInMpeBelongsToTheNewChannel)
{
    PoolFixture f (true, true);
    for (int ch = 1; ch <= 7; ++ch)
        f.pool.noteOn (59 + ch, ch, 1.0, 0.0);
    f.render (protectedFrames);
    f.pool.noteOn (40, 8, 1.0, 0.0);   // takes the highest note, 66 on channel 7
    EXPECT_EQ (f.pool.voiceKeys[6], 8);
    f.pool.noteOff (66, 7);
    EXPECT_TRUE (f.sounding (6));
    f.pool.noteOff (40, 8);
    EXPECT_FALSE (f.sounding (6));
}

TEST (SawVoicePool, TwoVoicesOnOneNoteReleaseOnePerNoteOff)
{
    PoolFixture f (true);
    f.pool.noteOn (60, 0, 1.0, 0.0);
    f.pool.noteOn (60, 0, 1.0, 0.0);
    f.render (10);
    EXPECT_EQ (f.activeCount(), 2);
    f.pool.noteOff (60, 0);
    EXPECT_FALSE (f.sounding (0));
    EXPECT_TRUE (f.sounding (1));
    f.pool.noteOff (60, 0);
    EXPECT_FALSE (f.sounding (1));
}

TEST (SawVoicePool, PolyVelocitySetsTheLevel)
{
    PoolFixture f (true);
    f.pool.noteOn (60, 0, 0.0, 0.0);
    f.pool.noteOn (62, 0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (f.pool.levels[0], 0.3);
    EXPECT_DOUBLE_EQ (f.pool.levels[1], 1.0);
    EXPECT_DOUBLE_EQ (f.pool.levelTargets[0], 0.3);
}

TEST (SawVoicePool, PolyWheelBendsOnlyTheLatestNoteWithoutGlide)
{
    PoolFixture f (true);
    f.pool.noteOn (57, 0, 1.0, 0.0);
    f.pool.noteOn (69, 0, 1.0, 0.0);
    f.pool.pitchBend (6.0, 0, true);
    EXPECT_NEAR (f.pool.voices[1].frequency, 880.0, 1e-9);
    EXPECT_EQ (f.pool.voices[1].glideStep, 0.0);
    EXPECT_EQ (f.pool.voices[0].frequency, 220.0);
}

TEST (SawVoicePool, VibratoDepthGoesToTheLatestActiveVoice)
{
    PoolFixture f (true);
    f.pool.noteOn (57, 0, 1.0, 0.0);
    f.pool.noteOn (69, 0, 1.0, 0.0);
    f.pool.setVibratoDepth (0.6);
    EXPECT_EQ (f.pool.voices[1].vibratoDepth, 0.6);
    EXPECT_EQ (f.pool.voices[0].vibratoDepth, 0.0);
}

TEST (SawVoicePool, ToneIsCappedOnHighNotes)
{
    struct Case { double hz; double t; double expected; };
    const Case cases[] = {
        { 440.0, 1.0, 1.0 },
        { 700.0, 1.0, 1.0 },     // the bounds themselves are not capped
        { 700.5, 1.0, 0.9 },
        { 900.0, 1.0, 1.0 },
        { 950.0, 0.85, 0.8 },
        { 950.0, 0.5, 0.5 },
        { 1000.0, 1.0, 1.0 },
        { 1200.0, 1.0, 0.7 },
        { 440.0, -3.0, 0.0 },    // out-of-range input stays within 0..1
        { 440.0, 7.0, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (SawVoicePool::cappedTone (c.t, c.hz), c.expected) << c.hz << " Hz, " << c.t;

    PoolFixture f (true);
    f.pool.noteOn (86, 0, 1.0, 0.0);   // 1174.66 Hz
    f.pool.setTone (1.0);
    EXPECT_DOUBLE_EQ (f.pool.voices[0].toneTarget, 0.7);
    EXPECT_NEAR (f.pool.voices[0].brightnessTarget, 0.8347, 1e-4);
    EXPECT_DOUBLE_EQ (f.pool.voices[1].toneTarget, 1.0);
    EXPECT_DOUBLE_EQ (f.pool.voices[1].brightnessTarget, 0.9);
}

TEST (SawVoicePool, MpeLevelFollowsTheTimbreControllerNotTheVelocity)
{
    PoolFixture f (true, true);
    f.pool.noteOn (60, 3, 0.1, 0.25);
    EXPECT_DOUBLE_EQ (f.pool.levels[0], 0.75 * 0.7 + 0.3);
    EXPECT_DOUBLE_EQ (f.pool.voices[0].tone, 0.75);
    EXPECT_DOUBLE_EQ (f.pool.voices[0].brightness, std::sqrt (0.75) * 0.4 + 0.5);

    f.pool.setTimbre (3, 1.0);   // t = 0
    EXPECT_DOUBLE_EQ (f.pool.levelTargets[0], 0.3);
    EXPECT_DOUBLE_EQ (f.pool.voices[0].toneTarget, 0.0);
    const double start = f.pool.levels[0];
    f.render (1000);
    EXPECT_NEAR (f.pool.levels[0], start - 1000 * SawVoice::slewStep, 1e-9);
    f.render (20000);
    EXPECT_NEAR (f.pool.levels[0], 0.3, SawVoice::slewStep);

    // Another channel's controller leaves this voice alone.
    f.pool.setTimbre (4, 0.0);
    EXPECT_DOUBLE_EQ (f.pool.levelTargets[0], 0.3);
}

TEST (SawVoicePool, MpeBendFollowsTheChannel)
{
    PoolFixture f (true, true);
    f.pool.noteOn (69, 2, 1.0, 0.0);
    f.pool.noteOn (57, 5, 1.0, 0.0);
    f.pool.pitchBend (6.0, 2, true);
    EXPECT_NEAR (f.pool.voices[0].frequency, 880.0, 1e-9);
    EXPECT_EQ (f.pool.voices[0].glideStep, 0.0);
    EXPECT_EQ (f.pool.voices[1].frequency, 220.0);
    f.pool.noteOff (0, 5);
    EXPECT_FALSE (f.sounding (1));
    EXPECT_TRUE (f.sounding (0));
}

TEST (SawVoicePool, OutOfRangeInputKeepsTheOutputFinite)
{
    for (const bool mpe : { false, true })
    {
        for (const bool poly : { false, true })
        {
            PoolFixture f (poly, mpe);
            f.pool.noteOn (-5, -1, 1.0, 0.0);
            f.pool.noteOn (300, 99, 0.5, 2.0);
            f.pool.pitchBend (std::nan (""), -1, true);
            f.pool.pitchBend (1e6, 99, false);
            f.pool.setTimbre (-1, std::nan (""));
            f.pool.setTimbre (99, -4.0);
            f.pool.setTone (std::nan (""));
            f.pool.setVibratoDepth (std::nan (""));
            double out = 0.0;
            for (int i = 0; i < 5000; ++i)
            {
                f.pool.renderMix (out);
                ASSERT_TRUE (std::isfinite (out));
            }
            for (const auto& voice : f.pool.voices)
            {
                EXPECT_GE (voice.targetFrequency, SawVoice::minimumFrequency);
                EXPECT_LE (voice.targetFrequency, SawVoice::maximumFrequency);
            }
            f.pool.noteOff (-5, -1);
            f.pool.noteOff (300, 99);
            f.pool.noteOff (12345, 12345);
        }
    }
}
