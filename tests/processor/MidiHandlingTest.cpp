#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"
#include "support/ExcitationAlone.h"
#include "support/HostedRender.h"
#include "support/ProcessorHarness.h"
#include "support/SpectralPeak.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// The processor's part of MIDI: the host's events reach the instrument, the
// controllers' writes reach the host's parameters and controller 104 reaches
// the hand-over. What each message does to the sound is the engine's
// (tests/engine/SynthEngineMidiTest).
namespace
{
    struct Midi
    {
        std::unique_ptr<SkarnvelAudioProcessor> owner = std::make_unique<SkarnvelAudioProcessor>();
        SkarnvelAudioProcessor& p = *owner;
        juce::AudioBuffer<float> empty { 4, 0 };

        Midi()
        {
            p.setRateAndBufferSizeDetails (44100.0, 256);
            p.prepareToPlay (44100.0, 256);
        }

        // An empty block: its MIDI is handled, nothing is rendered.
        void send (const juce::MidiMessage& message)
        {
            juce::MidiBuffer buffer;
            buffer.addEvent (message, 0);
            p.processBlock (empty, buffer);
        }

        void sendBytes (std::vector<juce::uint8> bytes)
        {
            juce::MidiBuffer buffer;
            buffer.addEvent (bytes.data(), (int) bytes.size(), 0);
            p.processBlock (empty, buffer);
        }

        float normalised (ParameterIDs::Param param) { return p.getParameters()[(int) param]->getValue(); }
    };
}

TEST (MidiHandling, ControllersWriteTheHostParameters)
{
    struct Case { int controller; ParameterIDs::Param parameter; };
    const Case cases[] = {
        { 22, ParameterIDs::strikerate }, { 23, ParameterIDs::stiffness }, { 24, ParameterIDs::nonlinear },
        { 25, ParameterIDs::drivergain1 }, { 26, ParameterIDs::drivergain2 }, { 27, ParameterIDs::drivergain3 },
        { 28, ParameterIDs::drivergain4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.controller);
        Midi midi;
        midi.send (juce::MidiMessage::controllerEvent (1, c.controller, 127));
        EXPECT_FLOAT_EQ (midi.p.raw (c.parameter), ParameterIDs::spec (c.parameter).maximum);
        midi.send (juce::MidiMessage::controllerEvent (5, c.controller, 0));
        EXPECT_FLOAT_EQ (midi.p.raw (c.parameter), ParameterIDs::spec (c.parameter).minimum);
        midi.send (juce::MidiMessage::controllerEvent (5, c.controller, 64));
        EXPECT_NEAR (midi.normalised (c.parameter), 64.0f / 127.0f, 0.011f);  // within one parameter step
    }
}

TEST (MidiHandling, ControllerRandomiseNeedsAValue)
{
    Midi midi;
    midi.send (juce::MidiMessage::controllerEvent (1, 104, 0));
    EXPECT_FALSE (midi.p.handover.isRebuildRequested());
    midi.send (juce::MidiMessage::controllerEvent (1, 104, 1));
    EXPECT_TRUE (midi.p.handover.isRebuildRequested());
    EXPECT_TRUE (midi.p.handover.isRandomisePending());
}

TEST (MidiHandling, MalformedMessagesAreIgnored)
{
    const std::vector<std::vector<juce::uint8>> messages = {
        { 0x90 }, { 0x90, 60 }, { 0xB0, 25 }, { 0xE0, 0 }, { 0xD0 },
        { 0x90, 0xBC, 100 }, { 0x90, 60, 0xE4 },  // a data byte with its top bit set
        { 0x3C, 100 }, { 0xF8 }, { 0xF0, 0x7E, 0xF7 },
    };

    for (const auto& bytes : messages)
    {
        SCOPED_TRACE ((int) bytes[0]);
        Midi midi;
        const float gain = midi.p.raw (ParameterIDs::drivergain1);
        midi.sendBytes (bytes);
        EXPECT_EQ (midi.p.engine().heldNotes(), 0);
        EXPECT_FALSE (midi.p.engine().isSoundActive());
        EXPECT_DOUBLE_EQ (midi.p.engine().pitchBend(), 0.0);
        EXPECT_EQ (midi.p.raw (ParameterIDs::drivergain1), gain);
    }
}

TEST (MidiHandling, EmptyBlockStillHandlesItsMidi)
{
    Midi midi;
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    midi.p.processBlock (midi.empty, events);
    EXPECT_EQ (midi.p.engine().heldNotes(), 1);
    EXPECT_EQ (events.getNumEvents(), 0);

    events.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    midi.p.processBlock (midi.empty, events);
    EXPECT_EQ (midi.p.engine().heldNotes(), 0);
}

namespace
{
    // A four-note chord held 300 ms and released, and 10 ms later the next
    // one while the first one's tails still fade.
    struct ChordPair
    {
        static constexpr double rate = 44100.0;
        static constexpr int block = 256;
        static constexpr int window = 8192;
        static constexpr int firstChord[4] = { 60, 64, 67, 71 };
        static constexpr int secondChord[4] = { 62, 65, 69, 73 };
        static constexpr int release = (int) (0.3 * rate);
        static constexpr int secondOnset = release + (int) (0.01 * rate);
        static constexpr int measuredFrom = secondOnset + (int) (0.04 * rate);

        static juce::MidiBuffer events (bool withFirstChord, bool withSecondChord, bool mpe)
        {
            juce::MidiBuffer midi;
            for (int i = 0; i < 4; ++i)
            {
                const int firstChannel = mpe ? 2 + i : 1;
                const int secondChannel = mpe ? 6 + i : 1;
                if (withFirstChord)
                {
                    midi.addEvent (juce::MidiMessage::noteOn (firstChannel, firstChord[i], (juce::uint8) 100), 0);
                    midi.addEvent (juce::MidiMessage::noteOff (firstChannel, firstChord[i]), release);
                }
                if (withSecondChord)
                    midi.addEvent (juce::MidiMessage::noteOn (secondChannel, secondChord[i], (juce::uint8) 100),
                                   secondOnset);
            }
            return midi;
        }

        // Linear springs: the notes' own partials, not the springs'
        // intermodulation of two chords, are what is measured.
        static void makeSpringsLinear (juce::AudioProcessor& processor)
        {
            for (int spring = 0; spring < 10; ++spring)
                processor.getParameters()[(int) ParameterIDs::spr0nonlin + spring]->setValueNotifyingHost (0.0f);
        }

        // Channel 0 of the output, rendered the way a host does.
        static std::vector<double> render (juce::AudioProcessor& processor, const juce::MidiBuffer& events)
        {
            const auto output = renderInBlocks (processor, rate, block, events, measuredFrom + window);
            const float* channel = output.getReadPointer (0);
            return std::vector<double> (channel, channel + output.getNumSamples());
        }

        // Amplitude of the component at `hz` in the stretch that is measured
        // (a semitone apart stays apart at this length).
        static double levelAt (const std::vector<double>& output, double hz)
        {
            return testsupport::levelAt (output, measuredFrom, window, hz, rate);
        }

        // Each note of the second chord sounds as loud as in the second chord
        // played alone. The resonator rings on with the first chord, so its
        // part (the first chord played alone) is taken out of the output
        // first. `renderWith (first, second)` renders a fresh instance.
        template <typename RenderWith>
        static void expectSecondChordWhole (RenderWith&& renderWith)
        {
            auto together = renderWith (true, true);
            const auto firstAlone = renderWith (true, false);
            const auto secondAlone = renderWith (false, true);
            for (size_t i = 0; i < together.size(); ++i)
                together[i] -= firstAlone[i];

            for (const int note : secondChord)
            {
                const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
                const double reference = levelAt (secondAlone, hz);
                ASSERT_GT (reference, 1e-5) << note;
                const double ratio = levelAt (together, hz) / reference;
                EXPECT_GT (ratio, 0.7) << "note " << note << " missing";
                EXPECT_LT (ratio, 1.4) << "note " << note;
            }
        }
    };
}

TEST (MidiHandling, SecondChordTenMillisecondsAfterTheFirstSoundsWhole)
{
    struct Case { int excitation; bool mpe; };
    for (const auto c : { Case { 1, false }, Case { 2, false }, Case { 3, false }, Case { 4, false }, Case { 1, true },
                          Case { 2, true } })
    {
        SCOPED_TRACE (juce::String ("type ") + juce::String (c.excitation) + (c.mpe ? " MPE" : ""));
        ChordPair::expectSecondChordWhole ([&] (bool first, bool second)
        {
            SkarnvelAudioProcessor processor;
            auto& state = processor.apvts.state;
            state.setProperty (ParameterIDs::etype, c.excitation, nullptr);
            state.setProperty (ParameterIDs::polyon, 1, nullptr);
            state.setProperty (ParameterIDs::mpemode, c.mpe ? 1 : 0, nullptr);
            ChordPair::makeSpringsLinear (processor);
            return ChordPair::render (processor, ChordPair::events (first, second, c.mpe));
        });
    }
}

TEST (MidiHandling, SecondChordSoundsWholeThroughTheBuiltBundle)
{
    for (const int excitation : { 1, 2 })
    {
        SCOPED_TRACE (excitation);
        ChordPair::expectSecondChordWhole ([&] (bool first, bool second)
        {
            auto hosted = loadBuiltPlugin (ChordPair::rate, ChordPair::block);
            EXPECT_NE (hosted.instance, nullptr) << hosted.error;
            if (hosted.instance == nullptr)
                return std::vector<double> (ChordPair::measuredFrom + ChordPair::window);
            auto& instance = *hosted.instance;
            EXPECT_TRUE (editHostedPluginState (instance, [excitation] (juce::XmlElement& state)
            {
                state.setAttribute ("etype", excitation);
                state.setAttribute ("polyon", 1);
            }));
            ChordPair::makeSpringsLinear (instance);
            return ChordPair::render (instance, ChordPair::events (first, second, false));
        });
    }
}

namespace
{
    // Two notes held, then at half a second a panic (or the two note-offs),
    // through the built bundle; channel 0 of the whole render. The framework's
    // VST3 hosting hands a controller over as a parameter change at the start
    // of its block, so the panic comes on a block boundary.
    struct Panic
    {
        static constexpr double rate = 44100.0;
        static constexpr int at = 43 * HostedRender::blockSize;
        static constexpr int notes[2] = { 48, 55 };

        int excitation;
        bool poly;
        bool mpe;

        juce::String name() const
        {
            return juce::String ("type ") + juce::String (excitation) + (poly ? " poly" : "") + (mpe ? " MPE" : "");
        }

        int channelOf (int i) const { return mpe ? 2 + i : 1; }

        juce::MidiBuffer heldNotes() const
        {
            juce::MidiBuffer midi;
            for (int i = 0; i < 2; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (channelOf (i), notes[i], (juce::uint8) 100), 0);
            return midi;
        }

        std::vector<double> render (const juce::MidiBuffer& midi, int totalSamples) const
        {
            HostedRender render;
            render.rate = rate;
            render.state = [this] (juce::XmlElement& state)
            {
                state.setAttribute ("etype", excitation);
                state.setAttribute ("polyon", poly ? 1 : 0);
                state.setAttribute ("mpemode", mpe ? 1 : 0);
                state.setAttribute ("vcfon", 1);
            };
            render.midi = HostedRender::play (midi);
            render.skip = 0.0;
            render.seconds = (totalSamples + 0.5) / rate;
            const auto output = renderBuiltPlugin (render);
            return output.empty() ? std::vector<double> ((size_t) totalSamples) : output[0];
        }
    };

    const Panic panicCases[] = {
        { 1, true, false }, { 1, false, false }, { 2, false, false }, { 3, false, false }, { 4, false, false },
        { 5, false, false }, { 1, true, true }, { 3, false, true }, { 5, false, true },
    };

    double peakOf (const std::vector<double>& signal, int from, int to)
    {
        double peak = 0.0;
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (signal[(size_t) i]));
        return peak;
    }
}

TEST (MidiHandling, AllNotesOffReleasesEveryNoteThroughTheBuiltBundle)
{
    // Controller 123, on the first channel whatever the notes' channels,
    // sounds exactly as the notes' own note-offs would.
    for (const auto& c : panicCases)
    {
        SCOPED_TRACE (c.name());
        const int total = Panic::at + (int) (Panic::rate * 1.0);  // a striker's cycle at 1 Hz
        auto withPanic = c.heldNotes();
        withPanic.addEvent (juce::MidiMessage::allNotesOff (1), Panic::at);
        auto withNoteOffs = c.heldNotes();
        for (int i = 0; i < 2; ++i)
            withNoteOffs.addEvent (juce::MidiMessage::noteOff (c.channelOf (i), Panic::notes[i]), Panic::at);

        const auto panicked = c.render (withPanic, total);
        const auto released = c.render (withNoteOffs, total);
        const auto held = c.render (c.heldNotes(), total);
        ASSERT_GT (peakOf (held, Panic::at, total), 0.001);

        double difference = 0.0, releaseEffect = 0.0;
        for (int i = 0; i < total; ++i)
        {
            difference = std::max (difference, std::abs (panicked[(size_t) i] - released[(size_t) i]));
            releaseEffect = std::max (releaseEffect, std::abs (held[(size_t) i] - released[(size_t) i]));
        }
        EXPECT_GT (releaseEffect, 0.001);
        EXPECT_LT (difference, 1.0e-6);
    }
}

TEST (MidiHandling, AllSoundOffSilencesAtOnceThroughTheBuiltBundle)
{
    // Controller 120: from its sample on the host gets silence, the tails of
    // the resonator and the filters included; a later note plays again.
    for (const auto& c : panicCases)
    {
        SCOPED_TRACE (c.name());
        const int later = Panic::at + (int) (Panic::rate * 0.3);
        const int total = later + (int) (Panic::rate * 0.2);
        auto midi = c.heldNotes();
        midi.addEvent (juce::MidiMessage::allSoundOff (1), Panic::at);
        midi.addEvent (juce::MidiMessage::noteOn (c.channelOf (0), 60, (juce::uint8) 100), later);

        const auto output = c.render (midi, total);
        ASSERT_GT (peakOf (output, 0, Panic::at), 0.001);
        EXPECT_LT (peakOf (output, Panic::at, later), 1.0e-9);  // the filter solver's residue at most
        EXPECT_GT (peakOf (output, later, total), 0.001);
    }
}

TEST (MidiHandling, MpeNoteStartsAtItsChannelsBendThroughTheBuiltBundle)
{
    // An MPE controller sends a note's starting bend before its note-on:
    // here a whole block before. Two semitones on channel 2 put note 57
    // (220 Hz) at 59 (or 55: the bowed string bends up by less than a
    // semitone); a note on another channel keeps its own pitch.
    struct Case { int excitation; int semitones; int noteChannel; int expectedNote; };
    for (const auto c : { Case { 1, 2, 2, 59 }, Case { 2, 2, 2, 59 }, Case { 3, -2, 2, 55 }, Case { 4, 2, 2, 59 },
                          Case { 1, 2, 3, 57 }, Case { 3, -2, 3, 57 } })
    {
        SCOPED_TRACE (juce::String ("type ") + juce::String (c.excitation) + " channel " + juce::String (c.noteChannel));
        // MPE's bend range is 48 semitones.
        const int wheel = c.semitones > 0 ? 8192 + 8191 * c.semitones / 48 : 8192 + 8192 * c.semitones / 48;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::pitchWheel (2, wheel), 0);
        midi.addEvent (juce::MidiMessage::noteOn (c.noteChannel, 57, (juce::uint8) 100), HostedRender::blockSize);

        HostedRender render;
        render.state = [&c] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", c.excitation);
            state.setAttribute ("mpemode", 1);
            state.setAttribute ("eqon", 0);
        };
        render.parameters = [] (juce::AudioPluginInstance& instance) { hearExcitationAlone (instance, 0.5f); };
        render.midi = HostedRender::play (midi);
        const auto output = renderBuiltPlugin (render);
        ASSERT_FALSE (output.empty());

        const double expected = 440.0 * std::pow (2.0, (c.expectedNote - 69) / 12.0);
        const double strongest = testsupport::peakFrequency (output[0], render.rate, 150.0, 320.0);
        EXPECT_LT (std::abs (1200.0 * std::log2 (strongest / expected)), 25.0) << strongest << " Hz";
    }
}
