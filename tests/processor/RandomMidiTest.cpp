#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// Whatever MIDI a host or a controller sends, the instrument stays finite
// and about as loud as its loudest onsets, and falls silent on panic.
// Through the built bundle, with every message at its own sample: seeded
// random MIDI in random block sizes, for every type, with and without MPE,
// at three host rates.
namespace
{
    constexpr int maximumBlock = 1024;
    constexpr double playSeconds = 3.0;
    constexpr double afterPanicSeconds = 0.5;
    // Loud onsets stacked past the limiters reach about 1.5.
    constexpr float loudestAllowed = 2.0f;
    // Heard as silence: below -120 dBFS.
    constexpr float silentLevel = 1.0e-6f;

    // The mod wheel, vibrato depth, the striker rate, spring stiffness and
    // nonlinearity, the four driver gains, MPE timbre.
    constexpr int answeredControllers[] = { 1, 21, 22, 23, 24, 25, 26, 27, 28, 74 };

    // Notes on any channel and key, velocity-0 note-ons, stray note-offs,
    // bends, pressure, poly pressure, controllers 0..119 at random values
    // (104, which randomises the resonator, aside), program changes and
    // system exclusive; about 120 messages a second.
    juce::MidiBuffer randomMidi (std::uint32_t seed, int totalSamples, double rate)
    {
        std::mt19937 random (seed);
        const auto uniform = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

        juce::MidiBuffer midi;
        const int meanGap = (int) (rate / 120.0);
        for (int position = uniform (0, meanGap); position < totalSamples; position += uniform (1, 2 * meanGap))
        {
            const int channel = uniform (1, 16);
            const int kind = uniform (0, 99);
            juce::MidiMessage message;
            if (kind < 25)
                message = juce::MidiMessage::noteOn (channel, uniform (0, 127), (juce::uint8) uniform (1, 127));
            else if (kind < 30)
                message = juce::MidiMessage::noteOn (channel, uniform (0, 127), (juce::uint8) 0);
            else if (kind < 42)
                message = juce::MidiMessage::noteOff (channel, uniform (0, 127));
            else if (kind < 52)
                message = juce::MidiMessage::pitchWheel (channel, uniform (0, 16383));
            else if (kind < 60)
                message = juce::MidiMessage::channelPressureChange (channel, uniform (0, 127));
            else if (kind < 64)
                message = juce::MidiMessage::aftertouchChange (channel, uniform (0, 127), uniform (0, 127));
            else if (kind < 95)
            {
                // Half of them among those the instrument answers.
                int controller = uniform (0, 118);
                controller += controller >= 104 ? 1 : 0;
                if (uniform (0, 1) == 0)
                    controller = answeredControllers[(size_t) uniform (0, (int) std::size (answeredControllers) - 1)];
                message = juce::MidiMessage::controllerEvent (channel, controller, uniform (0, 127));
            }
            else if (kind < 98)
                message = juce::MidiMessage::programChange (channel, uniform (0, 127));
            else
            {
                const juce::uint8 data[] = { 0x7d, (juce::uint8) uniform (0, 127), (juce::uint8) uniform (0, 127) };
                message = juce::MidiMessage::createSysExMessage (data, (int) std::size (data));
            }
            midi.addEvent (message, position);
        }
        return midi;
    }

    // All Sound Off and All Notes Off on every channel.
    void addPanic (juce::MidiBuffer& midi, int position)
    {
        for (int channel = 1; channel <= 16; ++channel)
        {
            midi.addEvent (juce::MidiMessage::allSoundOff (channel), position);
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
        }
    }

    std::vector<int> randomBlockLengths (std::uint32_t seed)
    {
        std::mt19937 random (seed ^ 0x5bd1e995u);
        std::vector<int> lengths;
        for (int i = 0; i < 97; ++i)
            lengths.push_back (std::uniform_int_distribution<int> (1, maximumBlock) (random));
        return lengths;
    }

    struct RandomRun
    {
        int type;
        bool mpe;
        double rate;
        std::uint32_t seed;
    };
}

TEST (RandomMidi, StaysFiniteAndBelowTwiceFullScaleAndFallsSilentOnPanic)
{
    std::vector<RandomRun> runs;
    std::uint32_t seed = 20240611u;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int type : { 1, 2, 3, 4, 5 })
            for (const bool mpe : { false, true })
                runs.push_back ({ type, mpe, rate, seed++ });

    for (const auto& run : runs)
    {
        SCOPED_TRACE ("type " + juce::String (run.type) + (run.mpe ? " MPE" : "") + ", " + juce::String (run.rate)
                      + " Hz, seed " + juce::String (run.seed));

        auto hosted = loadBuiltPlugin (run.rate, maximumBlock);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        auto& instance = *hosted.instance;
        auto layout = instance.getBusesLayout();
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (instance.setBusesLayout (layout));
        ASSERT_TRUE (editHostedPluginState (instance, [&] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", run.type);
            state.setAttribute ("mpemode", run.mpe ? 1 : 0);
        }));

        const int panicAt = (int) (playSeconds * run.rate);
        const int total = panicAt + (int) (afterPanicSeconds * run.rate);
        auto midi = randomMidi (run.seed, panicAt, run.rate);
        addPanic (midi, panicAt);

        const auto output = renderSampleAccurately (instance, run.rate, maximumBlock, randomBlockLengths (run.seed), midi, total);
        ASSERT_EQ (output.getNumChannels(), 4);

        float peak = 0.0f, afterPanic = 0.0f;
        // The limiters' look-ahead still holds a few milliseconds of sound.
        const int silentFrom = panicAt + (int) (0.05 * run.rate);
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < total; ++i)
            {
                const float sample = std::abs (output.getSample (channel, i));
                const float level = std::isfinite (sample) ? sample : INFINITY;
                peak = std::max (peak, level);
                if (i >= silentFrom)
                    afterPanic = std::max (afterPanic, level);
            }

        EXPECT_LT (peak, loudestAllowed);
        EXPECT_LT (afterPanic, silentLevel);
    }
}
