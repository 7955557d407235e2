#pragma once

#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Plays the built bundle as a host would and records what it puts out: the
// state tree edited by `state` (excitation type, switches), the parameters
// set by `parameters`, then prepared and played in blocks of 512 with the
// MIDI that `midi` gives each block (by its first sample). Returns each
// output channel (two, or four with both output buses on) from `skip`
// seconds for `seconds`; empty after a failure, which it reports.
struct HostedRender
{
    double rate = 44100.0;
    bool fourChannels = false;
    std::function<void (juce::XmlElement&)> state;
    std::function<void (juce::AudioPluginInstance&)> parameters;
    std::function<void (int blockStart, juce::MidiBuffer&)> midi;
    double skip = 0.1;
    double seconds = 0.5;

    static constexpr int blockSize = 512;

    // A `midi` that hands each block the events of `events` that fall in it,
    // their positions counted from the render's first sample.
    static std::function<void (int, juce::MidiBuffer&)> play (juce::MidiBuffer events)
    {
        return [events] (int blockStart, juce::MidiBuffer& midi) { midi.addEvents (events, blockStart, blockSize, -blockStart); };
    }
};

std::vector<std::vector<double>> renderBuiltPlugin (const HostedRender& render);
