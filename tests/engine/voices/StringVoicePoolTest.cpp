#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/voices/StringVoicePool.h"
#include "engine/voices/VoiceTable.h"

namespace
{
struct PoolMode
{
    bool bowed;
    bool pitchedBar;
    bool mpe;
};

std::unique_ptr<StringVoicePool> makePool (PoolMode mode = { false, false, false })
{
    auto pool = std::make_unique<StringVoicePool>();
    pool->prepare (44100.0);
    pool->bowed = mode.bowed;
    pool->pitchedBar = mode.pitchedBar;
    pool->mpe = mode.mpe;
    for (auto& voice : pool->voices)
    {
        voice.bowed = mode.bowed;
        voice.mpe = mode.mpe;
    }
    return pool;
}

void play (StringVoicePool& pool, int note, int channel = 1, double channelValue = 0.5)
{
    pool.noteOn (note, channel, 0.8, channelValue, 7.0, 50.0, 0.0, 0.0);
}

// The pool's clock runs with the frames, as the engine's does.
void render (StringVoicePool& pool, int samples)
{
    for (int n = 0; n < samples; ++n)
    {
        for (auto& voice : pool.voices)
            voice.advance();
        for (auto& voice : pool.voices)
            voice.nextSample (0.7);
    }
    pool.setClock (pool.clock + samples);
}

int activeCount (const StringVoicePool& pool)
{
    int count = 0;
    for (const auto& voice : pool.voices)
        count += voice.active ? 1 : 0;
    return count;
}
}

TEST (StringVoicePool, NoteFrequencyTable)
{
    auto pool = makePool();
    struct Case
    {
        int note;
        double frequency;
    };
    for (const Case& c : { Case { 24, 32.70 }, Case { 60, 261.63 }, Case { 69, 440.0 }, Case { 76, 659.25 },
                           Case { 84, 1046.5 }, Case { 99, 2489.02 }, Case { 10, 32.70 }, Case { 127, 2489.02 } })
        EXPECT_DOUBLE_EQ (pool->frequencyOf (c.note), c.frequency) << c.note;

    // Every other entry is equal temperament to the nearest 0.01 Hz.
    for (int note = 24; note <= 99; ++note)
        if (note != 76)
            EXPECT_NEAR (pool->noteFrequencies[note - 24], 440.0 * std::pow (2.0, (note - 69) / 12.0), 0.005) << note;
}

TEST (StringVoicePool, NoteTakesLowestFreeVoiceWithItsFrequencies)
{
    auto pool = makePool();
    play (*pool, 60);
    play (*pool, 25);
    play (*pool, 90); // outside the playable range: clamped to 84 for the lookup

    const int expectedKeys[] = { 60, 25, 90, -1, -1, -1, -1 };
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
    {
        EXPECT_EQ (pool->voiceKeys[v], expectedKeys[v]) << v;
        EXPECT_EQ (pool->voiceNotes[v], expectedKeys[v] < 0 ? 0 : expectedKeys[v]) << v;
        EXPECT_EQ (pool->voices[v].active, expectedKeys[v] >= 0) << v;
    }
    EXPECT_EQ (pool->lastVoice, 2);

    const StringVoice& c4 = pool->voices[0];
    EXPECT_DOUBLE_EQ (c4.noteFrequency, 261.63);
    EXPECT_DOUBLE_EQ (c4.bendUpFrequency[0], pool->frequencyOf (62));
    EXPECT_DOUBLE_EQ (c4.bendDownFrequency[0], pool->frequencyOf (58));
    EXPECT_DOUBLE_EQ (c4.bendUpFrequency[1], pool->frequencyOf (74));
    EXPECT_DOUBLE_EQ (c4.bendDownFrequency[1], pool->frequencyOf (70));

    // The two lowest notes do not bend down.
    EXPECT_DOUBLE_EQ (pool->voices[1].bendDownFrequency[0], pool->frequencyOf (25));
    EXPECT_DOUBLE_EQ (pool->voices[2].noteFrequency, pool->frequencyOf (84));
}

TEST (StringVoicePool, SeventhNoteCutsNothingAndTheEighthTakesTheHighestHeld)
{
    auto pool = makePool();
    const int notes[] = { 60, 64, 79, 72, 62, 65, 84 };
    for (const int note : notes)
    {
        play (*pool, note);
        render (*pool, (int) VoiceTable::protectedFrames);
    }
    EXPECT_EQ (activeCount (*pool), 7);
    for (const auto& voice : pool->voices)
        EXPECT_FALSE (voice.released);

    // The eighth note takes the highest held note (84, on voice 6): the old
    // note fades out quickly and the new one starts at the end of the fade.
    play (*pool, 50);
    pool->pitchBend (0.3, 1);   // MIDI handling bends the new note right after its note-on
    EXPECT_EQ (pool->lastVoice, 6);
    EXPECT_EQ (pool->voiceKeys[6], 50);
    EXPECT_EQ (pool->voiceNotes[6], 50);
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
    {
        EXPECT_EQ (pool->voices[v].released, v == 6) << v;
        EXPECT_EQ (pool->voiceNotes[v], v == 6 ? 50 : notes[v]) << v;
    }
    EXPECT_TRUE (pool->voices[6].noteWaiting);
    EXPECT_DOUBLE_EQ (pool->voices[6].gainDecrement, 1.0 / StringVoice::handOverFadeSamples);

    render (*pool, static_cast<int> (StringVoice::handOverFadeSamples) + 2);
    const auto& voice = pool->voices[6];
    EXPECT_TRUE (voice.active);
    EXPECT_FALSE (voice.noteWaiting);
    EXPECT_FALSE (voice.released);
    EXPECT_EQ (voice.gain, 1.0);
    EXPECT_DOUBLE_EQ (voice.noteFrequency, pool->frequencyOf (50));
    EXPECT_EQ (voice.bend, 0.3);

    // A voice whose note is still waiting is not taken again.
    play (*pool, 52);
    EXPECT_EQ (pool->voiceNotes[2], 52);   // 79 was the highest held note
}

TEST (StringVoicePool, ReleasedVoiceFadedFurthestGoesFirst)
{
    auto pool = makePool();
    for (int note = 60; note < 67; ++note)
        play (*pool, note);
    render (*pool, 100);
    // Released in the order 63, 61, 65: 63 has faded furthest.
    for (const int note : { 63, 61, 65 })
    {
        pool->noteOff (note, 1);
        render (*pool, 200);
    }

    play (*pool, 40);
    EXPECT_EQ (pool->voiceNotes[3], 40);
    EXPECT_TRUE (pool->voices[3].noteWaiting);
    int fading = 0;
    for (const auto& voice : pool->voices)
        fading += voice.released ? 1 : 0;
    EXPECT_EQ (fading, 3);   // no voice besides the taken one was touched

    // The old key no longer reaches the voice; the new note's own note-off,
    // arriving before it started, neither slows the hand-over fade nor is lost.
    pool->noteOff (63, 1);
    EXPECT_EQ (pool->voiceKeys[3], 40);
    const double fadeStep = pool->voices[3].gainDecrement;
    pool->noteOff (40, 1);
    EXPECT_EQ (pool->voices[3].gainDecrement, fadeStep);
    EXPECT_EQ (pool->voiceKeys[3], -1);

    render (*pool, static_cast<int> (StringVoice::handOverFadeSamples) + 2);
    EXPECT_TRUE (pool->voices[3].active);
    EXPECT_DOUBLE_EQ (pool->voices[3].noteFrequency, pool->frequencyOf (40));
    EXPECT_TRUE (pool->voices[3].released);
    EXPECT_EQ (pool->voices[3].gainDecrement, 0.0002);
}

TEST (StringVoicePool, NotesOfOneChordNeverTakeEachOthersVoices)
{
    auto pool = makePool();
    for (int note = 60; note < 69; ++note)
        play (*pool, note);
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
    {
        EXPECT_EQ (pool->voiceNotes[v], 60 + v) << v;
        EXPECT_FALSE (pool->voices[v].released) << v;
    }
    // Even when every one of them has been let go.
    for (int note = 60; note < 67; ++note)
        pool->noteOff (note, 1);
    play (*pool, 70);
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
        EXPECT_NE (pool->voiceNotes[v], 70);
}

TEST (StringVoicePool, TwoVoicesOnOneNoteReleaseOnePerNoteOff)
{
    for (const PoolMode mode : { PoolMode { false, false, false }, PoolMode { true, false, false } })
    {
        auto pool = makePool (mode);
        play (*pool, 60);
        play (*pool, 60);
        play (*pool, 67);

        pool->noteOff (60, 1);
        EXPECT_TRUE (pool->voices[0].released);
        EXPECT_FALSE (pool->voices[1].released);
        EXPECT_EQ (pool->voiceKeys[0], -1);
        EXPECT_EQ (pool->voiceNotes[0], 0);
        EXPECT_EQ (pool->voices[0].gainDecrement, mode.bowed ? 0.0001 : 0.0002);

        pool->noteOff (60, 1);
        EXPECT_TRUE (pool->voices[1].released);
        EXPECT_FALSE (pool->voices[2].released);

        // A third note-off finds no voice and changes nothing.
        pool->noteOff (60, 1);
        EXPECT_FALSE (pool->voices[2].released);
        EXPECT_EQ (pool->voiceKeys[2], 67);
    }
}

TEST (StringVoicePool, WheelAndVibratoReachTheRightVoices)
{
    struct Case
    {
        PoolMode mode;
        bool everyVoiceBends;
    };
    for (const Case& c : { Case { { false, false, false }, false }, Case { { false, true, false }, false },
                           Case { { true, false, false }, true } })
    {
        auto pool = makePool (c.mode);
        play (*pool, 60);
        play (*pool, 64);
        play (*pool, 67);
        pool->pitchBend (0.4, 1);
        pool->setVibratoDepth (0.6);
        for (int v = 0; v < 3; ++v)
        {
            const bool follows = c.everyVoiceBends || v == 2;
            EXPECT_EQ (pool->voices[v].bend, follows ? 0.4 : 0.0) << v;
            EXPECT_EQ (pool->voices[v].vibratoDepth, v == 2 ? 0.6 : 0.0) << v;
        }
        pool->pitchBend (-7.0, 1);
        EXPECT_EQ (pool->voices[2].bend, -1.0);
        pool->pitchBend (std::nan (""), 1);
        EXPECT_EQ (pool->voices[2].bend, 0.0);
    }
}

TEST (StringVoicePool, MpeKeysAreChannels)
{
    for (const bool bowed : { false, true })
    {
        auto pool = makePool ({ bowed, false, true });
        play (*pool, 60, 2, 0.25);
        play (*pool, 60, 3, 0.75);
        EXPECT_EQ (pool->voiceKeys[0], 2);
        EXPECT_EQ (pool->voiceKeys[1], 3);
        if (bowed)
        {
            EXPECT_EQ (pool->voices[0].mpeValue, 0.75);
            EXPECT_EQ (pool->voices[1].mpeValue, 0.25);
        }
        else
        {
            EXPECT_EQ (pool->voices[0].pluckPosition, 0.25);
            EXPECT_EQ (pool->voices[1].pluckPosition, 0.75);
        }

        pool->pitchBend (0.5, 3);
        EXPECT_EQ (pool->voices[0].bend, 0.0);
        EXPECT_EQ (pool->voices[1].bend, 0.5);

        pool->setTimbre (2, 0.1);
        EXPECT_DOUBLE_EQ (pool->voices[0].mpeValue, 0.9);
        pool->setTimbre (9, 0.1); // no voice holds channel 9
        EXPECT_EQ (pool->voices[1].mpeValue, bowed ? 0.25 : 0.5);

        pool->noteOff (60, 3);
        EXPECT_FALSE (pool->voices[0].released);
        EXPECT_TRUE (pool->voices[1].released);
    }
}

TEST (StringVoicePool, ResetFreesEveryVoiceAndKeepsLastVoice)
{
    auto pool = makePool();
    for (int note = 50; note < 54; ++note)
        play (*pool, note);
    pool->pitchBend (1.0, 1);
    render (*pool, 100);
    pool->reset();
    EXPECT_EQ (activeCount (*pool), 0);
    EXPECT_EQ (pool->lastVoice, 3);
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
    {
        EXPECT_EQ (pool->voiceKeys[v], -1);
        EXPECT_EQ (pool->voiceNotes[v], 0);
        EXPECT_EQ (pool->voices[v].bend, 0.0);
    }
}
