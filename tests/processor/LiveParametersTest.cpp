#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "engine/ProcessorSmootherTable.h"
#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        std::optional<double> bpm;
        bool valid = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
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
        SkarnvelAudioProcessor& p = *owner;
        FixedPlayHead head;

        explicit Live (std::initializer_list<std::pair<const juce::Identifier*, int>> properties = {}, double rate = 44100.0)
        {
            for (auto& [id, value] : properties)
                p.apvts.state.setProperty (*id, value, nullptr);
            p.setRateAndBufferSizeDetails (rate, 256);
            p.prepareToPlay (rate, 256);
        }

        void set (ParameterIDs::Param param, float value)
        {
            auto* parameter = p.getParameters()[(int) param];
            parameter->setValueNotifyingHost (dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertTo0to1 (value));
        }

        double rateOf (const SineLFO& lfo) const { return lfo.increment / (lfo.period * lfo.dt); }
    };

    using ID = const juce::Identifier*;
}

TEST (LiveParameters, StrikeRateFollowsTheHostTempo)
{
    struct Case { std::optional<double> bpm; bool valid; bool hasPlayHead; double rate; };
    const Case cases[] = {
        { 180.0, true, true, 1.5 },  { 240.0, true, true, 2.0 }, { 90.0, true, true, 1.0 },   // 0.75 raised to 1
        { 30.0, true, true, 1.0 },   // below 40: 100 bpm
        { std::nullopt, true, true, 1.0 }, { 180.0, false, true, 1.0 }, { 180.0, true, false, 1.0 },
    };

    for (const auto& c : cases)
    {
        Live live { { &ParameterIDs::etype, 5 }, { &ParameterIDs::strikehostsync, 1 } };
        live.head.bpm = c.bpm;
        live.head.valid = c.valid;
        live.p.setPlayHead (c.hasPlayHead ? &live.head : nullptr);
        live.p.updateLiveParameters();
        EXPECT_DOUBLE_EQ (live.p.strikers.rate, c.rate) << c.bpm.value_or (-1.0);
    }

    // Without host sync the parameter sets the rate.
    Live live { { &ParameterIDs::etype, 5 } };
    live.set (ParameterIDs::strikerate, 12.5f);
    live.p.updateLiveParameters();
    EXPECT_NEAR (live.p.strikers.rate, 12.5, 0.01);
}

TEST (LiveParameters, GateLfoRates)
{
    {
        Live live { { &ParameterIDs::gdon, 1 }, { &ParameterIDs::gdtype, 2 }, { &ParameterIDs::hostsyncon, 1 } };
        live.head.bpm = 120.0;
        live.p.setPlayHead (&live.head);
        live.set (ParameterIDs::gatelfo1host, 2.0f);
        live.set (ParameterIDs::gatelfo2, 0.5f);
        live.set (ParameterIDs::gatethreshold, 0.3f);
        live.p.updateLiveParameters();
        EXPECT_NEAR (live.rateOf (live.p.gateLfo1), 2.0, 1e-6);
        EXPECT_NEAR (live.rateOf (live.p.gateLfo2), 1.0, 1e-6);
        EXPECT_NEAR (live.p.gateEnvelope.threshold, 0.3, 1e-6);
    }
    {
        Live live { { &ParameterIDs::gdon, 1 }, { &ParameterIDs::gdtype, 2 } };
        live.set (ParameterIDs::gatelfo1, 4.0f);
        live.set (ParameterIDs::gatelfo2, 2.0f);
        live.p.updateLiveParameters();
        EXPECT_NEAR (live.rateOf (live.p.gateLfo1), 4.0, 1e-5);
        EXPECT_NEAR (live.rateOf (live.p.gateLfo2), 8.0, 1e-5);
    }
}

TEST (LiveParameters, DelayTempoUnderHostSync)
{
    Live live { { &ParameterIDs::gdon, 1 }, { &ParameterIDs::gdtype, 1 }, { &ParameterIDs::hostsyncon, 1 } };
    live.head.bpm = 150.0;
    live.p.setPlayHead (&live.head);
    live.set (ParameterIDs::delaybpm, 70.0f);
    live.p.updateLiveParameters();
    EXPECT_DOUBLE_EQ (live.p.tempoDelay.bpm, 150.0);
    EXPECT_FLOAT_EQ (live.p.smoothers[SmootherTable::delayBpm].value, 150.0f);

    // The smoother moves towards "delaybpm" but does not reach the delay.
    for (int i = 0; i < 1000; ++i)
        live.p.tickParameterSmoothers();
    EXPECT_LT (live.p.smoothers[SmootherTable::delayBpm].value, 150.0f);
    EXPECT_DOUBLE_EQ (live.p.tempoDelay.bpm, 150.0);

    // Without host sync it does.
    live.p.apvts.state.setProperty (ParameterIDs::hostsyncon, 0, nullptr);
    live.p.tickParameterSmoothers();
    EXPECT_DOUBLE_EQ (live.p.tempoDelay.bpm, (double) live.p.smoothers[SmootherTable::delayBpm].value);
}

TEST (LiveParameters, HostSyncNeedsTheSectionOrStrikers)
{
    Live live { { &ParameterIDs::etype, 2 }, { &ParameterIDs::hostsyncon, 1 }, { &ParameterIDs::gdtype, 1 } };
    live.head.bpm = 150.0;
    live.p.setPlayHead (&live.head);
    const double before = live.p.tempoDelay.bpm;
    live.p.updateLiveParameters();
    EXPECT_DOUBLE_EQ (live.p.tempoDelay.bpm, before);
}

TEST (LiveParameters, ExcitationAndFilterFollowTheirParameters)
{
    {
        Live live { { &ParameterIDs::etype, 3 }, { &ParameterIDs::vcfon, 1 } };
        live.set (ParameterIDs::stringpluckpos, 100.0f);
        live.set (ParameterIDs::cutoff, 5000.0f);
        live.p.updateLiveParameters();
        for (auto& voice : live.p.stringVoices.voices)
            EXPECT_DOUBLE_EQ (voice.pluckPosition, 1.0);
        EXPECT_NEAR (live.p.vcf.cutoffTarget, 5000.0, 0.01);
    }
    {
        Live live { { &ParameterIDs::etype, 5 } };
        live.set (ParameterIDs::randepth, 50.0f);
        live.p.updateLiveParameters();
        for (auto& striker : live.p.strikers.strikers)
            EXPECT_NEAR (striker.jitterDepth, 0.5, 1e-6);
    }
}

TEST (ModelConfiguration, StringModesAndMpe)
{
    struct Case { int etype; bool poolBowed, poolBar, voiceBowed; };
    for (const auto c : { Case { 1, false, false, false }, Case { 2, false, false, false }, Case { 3, true, false, true },
                          Case { 4, false, true, false }, Case { 5, false, false, false } })
    {
        SCOPED_TRACE (c.etype);
        Live live { { &ParameterIDs::etype, c.etype } };
        EXPECT_EQ (live.p.excitationType, c.etype);
        EXPECT_EQ (live.p.stringVoices.bowed, c.poolBowed);
        EXPECT_EQ (live.p.stringVoices.pitchedBar, c.poolBar);
        for (auto& voice : live.p.stringVoices.voices)
            EXPECT_EQ (voice.bowed, c.voiceBowed);
    }

    Live live { { &ParameterIDs::mpemode, 1 }, { &ParameterIDs::polyon, 0 } };
    EXPECT_TRUE (live.p.sawVoices.poly);
    EXPECT_TRUE (live.p.sawVoices.mpe && live.p.stringVoices.mpe && live.p.strikers.mpe);
    EXPECT_TRUE (live.p.stringVoices.voices[6].mpe);

    live.p.apvts.state.setProperty (ParameterIDs::mpemode, 0, nullptr);
    live.p.updateModelFromState();
    EXPECT_FALSE (live.p.sawVoices.poly);
    EXPECT_FALSE (live.p.sawVoices.mpe || live.p.stringVoices.mpe || live.p.strikers.mpe);
}

TEST (ModelConfiguration, InputBarPluckPositionAndGatePhase)
{
    Live live;
    for (const int bar : { 0, 1, 2, 3, 4 })
    {
        live.set (ParameterIDs::inputbar, (float) bar);
        live.p.updateModelFromState();
        EXPECT_EQ (live.p.resonator.inputBar, bar);
    }

    live.set (ParameterIDs::stringpluckpos, 0.0f);
    live.set (ParameterIDs::gatephase, 90.0f);
    live.p.updateModelFromState();
    EXPECT_DOUBLE_EQ (live.p.stringVoices.voices[3].pluckPosition, 0.0);
    EXPECT_DOUBLE_EQ (live.p.gateLfo1.phase, 0.0);
    EXPECT_NEAR (live.p.gateLfo2.phase, juce::MathConstants<double>::halfPi, 1e-12);
}

TEST (ModelConfiguration, SmoothersSnapToTheParameters)
{
    Live live;
    live.set (ParameterIDs::bar2gain, 80.0f);
    live.set (ParameterIDs::eqmidfreq, 2000.0f);
    live.p.updateModelFromState();
    EXPECT_FLOAT_EQ (live.p.smoothers[SmootherTable::barGain0 + 2].value, live.p.raw (ParameterIDs::bar2gain));
    EXPECT_FLOAT_EQ (live.p.smoothers[SmootherTable::eqMidFreq].value, live.p.raw (ParameterIDs::eqmidfreq));
    for (auto& smoother : live.p.smoothers)
        EXPECT_EQ (smoother.counter, 0);
}

TEST (ModelConfiguration, OutOfRangeStateStaysPlayable)
{
    // A stored state can carry any text; the model must stay finite.
    Live live;
    auto& state = live.p.apvts.state;
    state.setProperty (ParameterIDs::bar0stiffness, "1e9", nullptr);
    state.setProperty (ParameterIDs::bar3stiffness, "-50", nullptr);
    state.setProperty (ParameterIDs::spring2pos1, "nan", nullptr);
    state.setProperty (ParameterIDs::spring5pos2, "7", nullptr);
    state.setProperty (ParameterIDs::etype, "4", nullptr);
    live.p.updateModelFromState();
    live.p.reset();

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120), 0);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        live.p.processBlock (buffer, midi);
        midi.clear();
        for (int channel = 0; channel < 4; ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, 512));
    }
    EXPECT_FALSE (live.p.halted);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.0f);
}
