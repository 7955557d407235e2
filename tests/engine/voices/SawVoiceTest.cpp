#include <gtest/gtest.h>

#include "engine/voices/SawVoice.h"

#include <cmath>

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0 };

    SawVoice preparedVoice (double sampleRate)
    {
        SawVoice voice;
        voice.prepare (1.0 / sampleRate);
        return voice;
    }

    // Upward zero crossings per second of the voice's output.
    double measuredFrequency (SawVoice& voice, double sampleRate, double seconds)
    {
        const int samples = static_cast<int> (sampleRate * seconds);
        double previous = voice.nextSample();
        int crossings = 0;
        int first = -1, last = -1;
        for (int i = 1; i < samples; ++i)
        {
            const double current = voice.nextSample();
            if (previous <= 0.0 && current > 0.0)
            {
                if (first < 0)
                    first = i;
                last = i;
                ++crossings;
            }
            previous = current;
        }
        if (crossings < 2)
            return 0.0;
        return (crossings - 1) * sampleRate / (last - first);
    }
}

TEST (SawVoice, NoteFrequencyIsEqualTemperedAndClamped)
{
    struct Case { double note; double expected; };
    const Case cases[] = {
        { -20.0, 32.7 },
        { 0.0, 32.7 },
        { 23.0, 32.7 },                                   // 30.87 Hz is below the range
        { 24.0, 440.0 * std::pow (2.0, -45.0 / 12.0) },   // 32.703 Hz, just inside
        { 57.0, 220.0 },
        { 69.0, 440.0 },
        { 87.0, 440.0 * std::pow (2.0, 18.0 / 12.0) },    // 1244.508 Hz, just inside
        { 88.0, 1244.51 },
        { 127.0, 1244.51 },
        { 1000.0, 1244.51 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (SawVoice::noteFrequency (c.note), c.expected, 1e-9) << "note " << c.note;

    EXPECT_EQ (SawVoice::clampFrequency (std::nan ("")), 32.7);
    EXPECT_EQ (SawVoice::clampFrequency (1e300), 1244.51);
}

TEST (SawVoice, NotesAndBendsBeyondTheRangePlayAtTheLimits)
{
    struct Case { int note; double bend; double expected; };
    const Case cases[] = {
        { 0, 0.0, 32.7 },
        { 127, 0.0, 1244.51 },
        { 84, 24.0, 1244.51 },     // +48 semitones
        { 24, -24.0, 32.7 },
        { 69, 6.0, 880.0 },        // +12 semitones
        { 69, -0.5, 440.0 * std::pow (2.0, -1.0 / 12.0) },
    };
    for (const double rate : rates)
    {
        for (const auto& c : cases)
        {
            auto voice = preparedVoice (rate);
            voice.noteOn (c.note, false);
            voice.pitchBend (c.bend, false);
            EXPECT_NEAR (voice.frequency, c.expected, 1e-9);
            EXPECT_NEAR (voice.targetFrequency, c.expected, 1e-9);

            // With glide the target is clamped the same way.
            auto gliding = preparedVoice (rate);
            gliding.noteOn (c.note, false);
            gliding.pitchBend (c.bend, true);
            EXPECT_NEAR (gliding.targetFrequency, c.expected, 1e-9);
        }
    }
}

TEST (SawVoice, SoundsAtItsNotePitch)
{
    struct Case { int note; double expected; };
    const Case cases[] = { { 69, 440.0 }, { 45, 110.0 }, { 10, 32.7 }, { 110, 1244.51 } };
    for (const double rate : rates)
    {
        for (const auto& c : cases)
        {
            auto voice = preparedVoice (rate);
            voice.noteOn (c.note, false);
            EXPECT_NEAR (measuredFrequency (voice, rate, 1.0), c.expected, c.expected * 0.002) << "note " << c.note;
        }
    }
}

TEST (SawVoice, OutputStaysBoundedOverTheToneRange)
{
    for (const double brightness : { 0.5, 0.7, 0.9 })
    {
        auto voice = preparedVoice (48000.0);
        voice.brightness = voice.brightnessTarget = brightness;
        voice.tone = voice.toneTarget = 1.0;
        voice.attackTime = 0.0;
        voice.noteOn (40, false);
        double peak = 0.0;
        for (int i = 0; i < 48000; ++i)
            peak = std::max (peak, std::abs (voice.nextSample()));
        // |sin / (1 + a^2 + 2a cos)| peaks at 1 / (1 - a^2).
        EXPECT_GT (peak, 0.5 / (1.0 - brightness * brightness) / 5.0);
        EXPECT_LE (peak, 1.0 / (1.0 - brightness * brightness) / 5.0 * 1.02);
    }
}

TEST (SawVoice, ShortDecaySustainsAndLongDecayEndsTheNote)
{
    struct Case { double decayTime; bool sustains; };
    const Case cases[] = { { 0.0, true }, { 0.01, true }, { 0.05, false }, { 0.5, false } };
    for (const double rate : rates)
    {
        for (const auto& c : cases)
        {
            auto voice = preparedVoice (rate);
            voice.attackTime = 0.01;
            voice.decayTime = c.decayTime;
            voice.noteOn (60, false);
            const int samples = static_cast<int> ((0.01 + c.decayTime + 0.01) * rate);
            for (int i = 0; i < samples; ++i)
                voice.nextSample();
            EXPECT_EQ (voice.active, c.sustains) << "decay " << c.decayTime;
            if (c.sustains)
                EXPECT_GT (voice.envelope.level, 0.99);
        }
    }
}

TEST (SawVoice, ReleaseFreesTheVoiceAfterTheReleaseTime)
{
    auto voice = preparedVoice (44100.0);
    voice.releaseTime = 0.1;
    voice.noteOn (60, false);
    for (int i = 0; i < 4410; ++i)
        voice.nextSample();
    voice.envelope.release();
    for (int i = 0; i < 4400; ++i)
        voice.nextSample();
    EXPECT_TRUE (voice.active);
    for (int i = 0; i < 20; ++i)
        voice.nextSample();
    EXPECT_FALSE (voice.active);
    EXPECT_EQ (voice.nextSample(), 0.0);
    EXPECT_EQ (voice.phase, 0.0);
}

TEST (SawVoice, GlideMovesLinearlyOverTheGlideTimeAndStopsNearTheTarget)
{
    for (const double rate : rates)
    {
        auto voice = preparedVoice (rate);
        voice.glideTime = 0.05;
        voice.noteOn (57, false);
        EXPECT_EQ (voice.frequency, 220.0);
        voice.noteOn (69, true);
        EXPECT_EQ (voice.targetFrequency, 440.0);
        EXPECT_NEAR (voice.glideStep, 220.0 / (0.05 * rate), 1e-12);

        const int glideSamples = static_cast<int> (0.05 * rate);
        for (int i = 0; i < glideSamples / 2; ++i)
            voice.nextSample();
        EXPECT_NEAR (voice.frequency, 330.0, 0.5);
        for (int i = glideSamples / 2; i < glideSamples + 2; ++i)
            voice.nextSample();
        EXPECT_EQ (voice.glideStep, 0.0);
        EXPECT_NEAR (voice.frequency, 440.0, 220.0 / (0.05 * rate) + 1e-9);
    }

    // Portamento 0 jumps.
    auto voice = preparedVoice (48000.0);
    voice.glideTime = 0.0005;
    voice.noteOn (57, false);
    voice.noteOn (69, true);
    EXPECT_EQ (voice.frequency, 440.0);
    EXPECT_EQ (voice.glideStep, 0.0);
}

TEST (SawVoice, ToneAndBrightnessSlewByAFixedStep)
{
    auto voice = preparedVoice (48000.0);
    voice.noteOn (60, false);
    voice.toneTarget = 0.7 + 0.003;
    voice.brightnessTarget = 0.83 - 0.003;
    voice.nextSample();
    EXPECT_NEAR (voice.tone, 0.7 + SawVoice::slewStep, 1e-12);
    EXPECT_NEAR (voice.brightness, 0.83 - SawVoice::slewStep, 1e-12);
    for (int i = 0; i < 200; ++i)
        voice.nextSample();
    EXPECT_NEAR (voice.tone, 0.703, SawVoice::slewStep);
    EXPECT_NEAR (voice.brightness, 0.827, SawVoice::slewStep);
}

TEST (SawVoice, VibratoStaysWithinItsDepthAndWaitsForTheGlide)
{
    auto voice = preparedVoice (44100.0);
    voice.glideTime = 0.02;
    voice.noteOn (57, false);
    voice.vibratoDepth = 1.0;
    voice.noteOn (69, true);
    // No vibrato during the glide: the pitch only rises.
    double previous = voice.frequency;
    while (voice.glideStep != 0.0)
    {
        voice.nextSample();
        EXPECT_GE (voice.frequency, previous);
        previous = voice.frequency;
    }

    double lowest = 1e9, highest = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
        voice.nextSample();
        lowest = std::min (lowest, voice.frequency);
        highest = std::max (highest, voice.frequency);
    }
    EXPECT_GE (lowest, 440.0 * (1.0 - 0.024) - 1e-9);
    EXPECT_LE (highest, 440.0 * (1.0 + 0.024) + 1e-9);
    EXPECT_GT (highest - lowest, 440.0 * 0.04);
}
