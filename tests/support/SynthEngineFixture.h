#pragma once

#include <array>
#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/resonator/Resonator.h"
#include "engine/SynthEngine.h"

// A SynthEngine with what a host would give it: every parameter at its
// default, the settings of a fresh instrument (type 4, EQ on, the default
// bars and springs) changed by `settings`, and a sink that records what the
// controllers ask for. Prepared, configured and reset, as after loading.
struct SynthEngineFixture : ControllerSink
{
    using Param = InstrumentParameters::Param;

    struct Write
    {
        Param parameter;
        float normalisedValue;
    };

    explicit SynthEngineFixture (std::initializer_list<std::pair<int, double>> settings = {},
                                 double sampleRate = 44100.0, int blockSize = 256)
    {
        SynthEngine::ParameterValues view {};
        for (int p = 0; p < InstrumentParameters::numParameters; ++p)
        {
            values[(size_t) p].store (InstrumentParameters::range ((Param) p).defaultValue);
            view[(size_t) p] = &values[(size_t) p];
        }
        engine.bindParameters (view);

        state.store (StateSlot::etype, 4.0);
        state.store (StateSlot::gdtype, 1.0);
        state.store (StateSlot::eqon, 1.0);
        for (int bar = 0; bar < InstrumentParameters::numBars; ++bar)
            state.store (StateSlot::barStiffness (bar), ResonatorLimits::defaultRigidity[(size_t) bar]);
        for (int spring = 0; spring < InstrumentParameters::numSprings; ++spring)
        {
            state.store (StateSlot::springPos1 (spring), ResonatorLimits::defaultSpringPosition[(size_t) spring]);
            state.store (StateSlot::springPos2 (spring), ResonatorLimits::defaultSpringPosition[(size_t) spring]);
            state.store (StateSlot::springOn (spring), 1.0);
        }

        for (const auto& [slot, value] : settings)
            state.store (slot, value);

        engine.prepare (sampleRate, blockSize);
        engine.configureModel();
        engine.reset();
    }

    // A parameter in its own units, as the host's parameter would hold it.
    void set (Param p, float value) { values[(size_t) p].store (value); }
    float get (Param p) const { return values[(size_t) p].load(); }

    void send (std::initializer_list<int> bytes)
    {
        std::vector<std::uint8_t> data;
        for (const int byte : bytes)
            data.push_back ((std::uint8_t) byte);
        engine.handleMidiEvent (MidiEvent::fromBytes (data.data(), (int) data.size()));
    }

    void noteOn (int note, int velocity, int channel = 1) { send ({ 0x90 | (channel - 1), note, velocity }); }
    void noteOff (int note, int channel = 1) { send ({ 0x80 | (channel - 1), note, 0 }); }
    void controller (int number, int value, int channel = 1) { send ({ 0xB0 | (channel - 1), number, value }); }

    // Renders `numSamples` into four channels; the block's meters.
    FrameMeters render (int numSamples, bool fadingOut = false)
    {
        output.assign ((size_t) (4 * numSamples), 0.0f);
        SynthEngine::OutputChannels channels {};
        for (size_t k = 0; k < 4; ++k)
            channels[k] = output.data() + k * (size_t) numSamples;
        FrameMeters meters;
        engine.renderSamples (channels, 0, numSamples, fadingOut, meters);
        return meters;
    }

    // The sink: a write lands at once, linearly across the range.
    void writeParameter (Param p, float normalisedValue) override
    {
        writes.push_back ({ p, normalisedValue });
        const auto& range = InstrumentParameters::range (p);
        set (p, range.minimum + normalisedValue * (range.maximum - range.minimum));
    }

    void requestRandomise() override { ++randomiseRequests; }

    std::array<std::atomic<float>, InstrumentParameters::numParameters> values {};
    StateMirror state;
    SynthEngine engine { state, *this };
    std::vector<Write> writes;
    int randomiseRequests = 0;
    std::vector<float> output;
};
