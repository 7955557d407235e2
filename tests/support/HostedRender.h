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
};

std::vector<std::vector<double>> renderBuiltPlugin (const HostedRender& render);
