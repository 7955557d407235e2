#include <vector>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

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
