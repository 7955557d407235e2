#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProcessorHarness.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// Hosts play live in small blocks and export in large ones: the same MIDI
// must give the same sound whatever blocks the host cuts, or the user hears
// one performance and exports another. Every case renders through the built
// bundle, with every message at its own sample as hosts deliver them, at
// several block sizes and compares each render with the one in blocks of 64.
namespace
{
    struct Instrument
    {
        int type;
        bool mpe;
        bool filterOnTheWheel = false;  // the VCF on, the mod wheel moving its cutoff
        bool quiet = false;             // bars that ring short and soft
        bool bright = false;            // the sawtooth's tone at its top, where high notes cap it
    };

    juce::String nameOf (const Instrument& instrument)
    {
        return "type " + juce::String (instrument.type) + (instrument.mpe ? " MPE" : "")
               + (instrument.filterOnTheWheel ? " wheel on the filter" : "") + (instrument.quiet ? " quiet" : "")
               + (instrument.bright ? " bright" : "");
    }

    const std::vector<Instrument> everyInstrument = {
        { 1, false }, { 2, false }, { 3, false }, { 4, false }, { 5, false },
        { 1, true },  { 2, true },  { 3, true },  { 4, true },  { 5, true },
    };

    // How a host cuts the render: prepared for `maximum`, then blocks of
    // these lengths in turn.
    struct Blocks
    {
        const char* name;
        int maximum;
        std::vector<int> lengths;
    };

    const Blocks reference { "64", 64, { 64 } };
    const std::vector<Blocks> otherBlocks = {
        { "1", 1, { 1 } },
        { "1000", 1000, { 1000 } },
        { "8192", 8192, { 8192 } },
        // Split at events, loop points and automation under a larger maximum.
        { "varying under 8192", 8192, { 1000, 37, 8192, 1, 512, 3001, 64 } },
    };

    // The first note channel in MPE mode; channel 1 carries what is global.
    constexpr int firstMpeChannel = 2;

    struct Phrase
    {
        double rate;
        bool mpe;
        juce::MidiBuffer midi;

        int at (double seconds) const { return (int) std::lround (seconds * rate); }

        int channelOf (int voice) const { return mpe ? firstMpeChannel + voice % 15 : 1; }

        void note (int voice, int note, double on, double off)
        {
            midi.addEvent (juce::MidiMessage::noteOn (channelOf (voice), note, (juce::uint8) 100), at (on));
            midi.addEvent (juce::MidiMessage::noteOff (channelOf (voice), note), at (off));
        }

        void bend (int channel, double amount, double when)
        {
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 16383, 8192 + (int) std::lround (amount * 8191.0))), at (when));
        }

        void pressure (int channel, double value, double when)
        {
            midi.addEvent (juce::MidiMessage::channelPressureChange (channel, juce::jlimit (0, 127, (int) std::lround (value * 127.0))), at (when));
        }

        void controller (int channel, int number, double value, double when)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, juce::jlimit (0, 127, (int) std::lround (value * 127.0))), at (when));
        }
    };

    // A value moving up and down, 0..1.
    double triangle (int step, int period)
    {
        const int phase = step % period;
        return phase < period / 2 ? 2.0 * phase / period : 2.0 - 2.0 * phase / period;
    }

    struct Scenario
    {
        const char* name;
        double seconds;
        float tolerance;  // of the reference's peak
        std::function<void (Phrase&)> write;
    };

    juce::AudioBuffer<float> render (const Instrument& instrument, double rate, const Blocks& blocks,
                                     const juce::MidiBuffer& midi, int totalSamples)
    {
        auto hosted = loadBuiltPlugin (rate, blocks.maximum);
        EXPECT_NE (hosted.instance, nullptr) << hosted.error;
        if (hosted.instance == nullptr)
            return {};

        EXPECT_TRUE (editHostedPluginState (*hosted.instance, [&] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", instrument.type);
            state.setAttribute ("mpemode", instrument.mpe ? 1 : 0);
            state.setAttribute ("polyon", 1);
            if (instrument.filterOnTheWheel)
            {
                state.setAttribute ("vcfon", 1);
                state.setAttribute ("filtmodwheelon", 1);
            }
            if (instrument.bright)
                state.getChildByAttribute ("id", "sawtone")->setAttribute ("value", 100.0);
            if (instrument.quiet)
            {
                for (int bar = 0; bar < 5; ++bar)
                {
                    const juce::String prefix = "bar" + juce::String (bar);
                    state.getChildByAttribute ("id", prefix + "gain")->setAttribute ("value", 3.0);
                    state.getChildByAttribute ("id", prefix + "sustain")->setAttribute ("value", 1.0);
                    state.getChildByAttribute ("id", prefix + "tone")->setAttribute ("value", 10.0);
                }
            }
        }));

        return renderSampleAccurately (*hosted.instance, rate, blocks.maximum, blocks.lengths, midi, totalSamples);
    }

    void expectTheSameAtEveryBlockSize (double rate, const Scenario& scenario, const std::vector<Instrument>& instruments,
                                        const Blocks& referenceBlocks, const std::vector<Blocks>& others)
    {
        for (const auto& instrument : instruments)
        {
            SCOPED_TRACE (juce::String (scenario.name) + ", " + nameOf (instrument) + ", " + juce::String (rate));
            Phrase phrase { rate, instrument.mpe, {} };
            scenario.write (phrase);
            const int length = phrase.at (scenario.seconds);

            const auto expected = render (instrument, rate, referenceBlocks, phrase.midi, length);
            const float peak = peakLevel (expected);
            ASSERT_GT (peak, 0.001f);

            for (const auto& blocks : others)
            {
                const auto output = render (instrument, rate, blocks, phrase.midi, length);
                ASSERT_EQ (output.getNumChannels(), expected.getNumChannels());
                EXPECT_LE (largestDifference (output, expected) / peak, scenario.tolerance) << "blocks " << blocks.name;
            }
        }
    }

    constexpr float notesTolerance = 1.0e-6f;
    constexpr float controllersTolerance = 1.0e-3f;

    // The full model rate and the half rate with its interpolation.
    class BlockSize : public testing::TestWithParam<double> {};
}

INSTANTIATE_TEST_SUITE_P (Rates, BlockSize, testing::Values (48000.0, 96000.0),
                          [] (const auto& info) { return "at" + std::to_string ((int) info.param); });

TEST_P (BlockSize, FastRunOfMoreNotesThanVoices)
{
    // Ten notes 10 ms apart, all held: the last three take over voices.
    const Scenario scenario { "fast run", 0.3, notesTolerance, [] (Phrase& p)
    {
        const int notes[] = { 48, 50, 52, 53, 55, 57, 59, 60, 62, 64 };
        for (int i = 0; i < 10; ++i)
            p.note (i, notes[i], 0.02 + 0.01 * i, 0.25);
    } };
    expectTheSameAtEveryBlockSize (GetParam(), scenario, everyInstrument, reference, otherBlocks);
}

TEST_P (BlockSize, HeldChordWithAMelodyAboveIt)
{
    const Scenario scenario { "chord and melody", 0.45, notesTolerance, [] (Phrase& p)
    {
        const int chord[] = { 48, 52, 55 };
        for (int i = 0; i < 3; ++i)
            p.note (i, chord[i], 0.01, 0.43);

        // Legato, every 25 ms: the released notes still fade when the next
        // ones come, so the melody soon takes over its own fading voices,
        // never those of the chord.
        const int melody[] = { 60, 64, 67, 72, 67, 64, 62, 65, 69, 72, 74, 76 };
        for (int i = 0; i < 12; ++i)
            p.note (3 + i, melody[i], 0.05 + 0.025 * i, 0.05 + 0.025 * i + 0.04);
    } };
    expectTheSameAtEveryBlockSize (GetParam(), scenario, everyInstrument, reference, otherBlocks);
}

TEST_P (BlockSize, HeldChordWithBends)
{
    // The highest note comes last, so that the wheel bends it (without MPE
    // only the latest note bends) across the pitches where the sawtooth's
    // tone ceiling changes.
    const Scenario scenario { "chord with bends", 0.35, notesTolerance, [] (Phrase& p)
    {
        const int chord[] = { 55, 64, 72, 84 };
        for (int i = 0; i < 4; ++i)
            p.note (i, chord[i], 0.01, 0.33);

        // Every 25 ms; in MPE mode each note's channel bends its own way, by
        // a fraction of a semitone (the wheel spans 48 semitones there).
        // Without MPE the channel pressure moves the vibrato in between.
        for (int step = 0; step < 12; ++step)
        {
            const double when = 0.03 + 0.025 * step;
            if (! p.mpe)
            {
                p.bend (1, std::sin (0.7 * step), when);
                p.pressure (1, triangle (step, 6), when + 0.01);
            }
            else
            {
                for (int i = 0; i < 4; ++i)
                    p.bend (p.channelOf (i), 0.02 * std::sin (0.7 * step + i), when);
            }
        }
    } };
    auto instruments = everyInstrument;
    instruments.push_back ({ 1, false, false, false, true });
    expectTheSameAtEveryBlockSize (GetParam(), scenario, instruments, reference, otherBlocks);
}

TEST_P (BlockSize, ControllersMovingUnderAChord)
{
    const Scenario scenario { "controllers", 0.35, controllersTolerance, [] (Phrase& p)
    {
        const int chord[] = { 48, 55, 60 };
        for (int i = 0; i < 3; ++i)
            p.note (i, chord[i], 0.01, 0.33);

        // The mod wheel and controller 74 every 10 ms; every 30 ms the
        // vibrato depth and the controllers that set the strike rate, the
        // spring stiffness and nonlinearity and a direct gain.
        for (int step = 0; step < 30; ++step)
        {
            const double when = 0.02 + 0.01 * step;
            p.controller (1, 1, triangle (step, 16), when);
            for (int i = 0; i < (p.mpe ? 3 : 1); ++i)
                p.controller (p.channelOf (i), 74, triangle (step + 5 * i, 12), when);

            if (step % 3 == 0)
                for (const int number : { 21, 22, 23, 24, 25 })
                    p.controller (1, number, 0.2 + 0.6 * triangle (step + number, 20), when + 0.003);
        }
    } };

    auto instruments = everyInstrument;
    instruments.push_back ({ 1, false, true });
    instruments.push_back ({ 2, false, true });
    instruments.push_back ({ 2, true, true });
    expectTheSameAtEveryBlockSize (GetParam(), scenario, instruments, reference, otherBlocks);
}

TEST_P (BlockSize, HeldNoteInBlocksSmallerThanThePreparedMaximum)
{
    // The strikers' slowest rate strikes once a second: the held key strikes
    // again at 1 s unless something cuts it as silent in between.
    const Scenario scenario { "held note in small blocks", 1.2, notesTolerance, [] (Phrase& p)
    {
        p.note (0, 48, 0.01, 1.15);
    } };
    const Blocks full { "4096", 4096, { 4096 } };
    const std::vector<Blocks> smaller = {
        { "32 under 4096", 4096, { 32 } },
        { "varying under 4096", 4096, { 32, 1000, 4096, 1, 333 } },
    };
    std::vector<Instrument> instruments;
    for (int type = 1; type <= 5; ++type)
        instruments.push_back ({ type, false, false, true });
    expectTheSameAtEveryBlockSize (GetParam(), scenario, instruments, full, smaller);
}
