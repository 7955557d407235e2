/*
 * Drives a whole processor block by block and checks its engine afterwards. One test puts a fake
 * play head in front of it and compares the strike rate with the expected one for each tempo case.
 * The other writes extreme text into the state, prepares again and listens to the output. State
 * goes in before prepareToPlay, and blocks run after it.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

// The processor's part of the live parameters: the host's tempo reaches the
// instrument once per sounding block, and settings of any text stay
// playable. What the parameters do is the engine's
// (tests/engine/SynthEngineLiveParametersTest).
namespace
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        std::optional<double> bpm;
        bool valid = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            // Two ways to have no tempo: an invalid head returns no position at all, while an
            // empty bpm returns a position without a tempo.
            if (! valid)
                return {};
            PositionInfo info;
            if (bpm)
                info.setBpm (*bpm);
            return info;
        }
    };

    struct Live
    {
        std::unique_ptr<SkarnvelAudioProcessor> owner = std::make_unique<SkarnvelAudioProcessor>();
        // Bound to *owner, so it must stay declared after it: members initialise in declaration
        // order.
        SkarnvelAudioProcessor& p = *owner;
        FixedPlayHead head;
        juce::AudioBuffer<float> buffer { 4, 256 };

        explicit Live (std::initializer_list<std::pair<const juce::Identifier*, int>> properties = {})
        {
            for (auto& [id, value] : properties)
                p.apvts.state.setProperty (*id, value, nullptr);
            // prepareToPlay does not itself store the rate and block size that JUCE's getters
            // report, so they are set first.
            p.setRateAndBufferSizeDetails (44100.0, 256);
            p.prepareToPlay (44100.0, 256);
        }

        void run (const juce::MidiBuffer& events = {})
        {
            // processBlock takes a mutable buffer and may change it; the copy keeps the caller's
            // events intact.
            juce::MidiBuffer midi (events);
            p.processBlock (buffer, midi);
        }
    };
}

TEST (LiveParameters, StrikeRateFollowsTheHostTempo)
{
    struct Case { std::optional<double> bpm; bool valid; bool hasPlayHead; double rate; };
    const Case cases[] = {
        { 180.0, true, true, 1.5 }, { 30.0, true, true, 1.0 },  // below 40: 100 bpm
        { std::nullopt, true, true, 1.0 }, { 180.0, false, true, 1.0 }, { 180.0, true, false, 1.0 },
    };

    for (const auto& c : cases)
    {
        // A missing tempo is traced as -1; the three 180 bpm cases share one label.
        SCOPED_TRACE (c.bpm.value_or (-1.0));
        // A fresh processor for each case, so no rate carries over from the one before.
        Live live { { &ParameterIDs::etype, 5 }, { &ParameterIDs::strikehostsync, 1 } };
        live.head.bpm = c.bpm;
        live.head.valid = c.valid;
        live.p.setPlayHead (c.hasPlayHead ? &live.head : nullptr);

        // The first block sounds the note; the second reads the tempo.
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        live.run (note);
        live.run();
        EXPECT_DOUBLE_EQ (live.p.engine().strikers.rate, c.rate);
    }
}

TEST (LiveParameters, OutOfRangeStateStaysPlayable)
{
    // A stored state can carry any text; the model must stay finite.
    Live live;
    auto& state = live.p.apvts.state;
    state.setProperty (ParameterIDs::bar0stiffness, "1e9", nullptr);
    state.setProperty (ParameterIDs::bar3stiffness, "-50", nullptr);
    state.setProperty (ParameterIDs::spring2pos1, "nan", nullptr);
    state.setProperty (ParameterIDs::spring5pos2, "7", nullptr);
    state.setProperty (ParameterIDs::etype, "4", nullptr);
    // Live already prepared with the default state, so prepare again with the edited one, at this
    // test's block size.
    live.p.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120), 0);
    float peak = 0.0f;
    // Only the first block carries the note-on; 40 blocks of 512 samples follow it for about 0.46
    // s.
    for (int block = 0; block < 40; ++block)
    {
        live.p.processBlock (buffer, midi);
        midi.clear();
        for (int channel = 0; channel < 4; ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, 512));
    }
    EXPECT_FALSE (live.p.engine().isHalted());
    EXPECT_TRUE (std::isfinite (peak));
    // Silence would also be finite, so the note must be heard.
    EXPECT_GT (peak, 0.0f);
}
