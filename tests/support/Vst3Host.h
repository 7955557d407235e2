#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tools/render/Vst3Component.h"

// Loads the built VST3 bundle through the framework's own VST3 hosting, as a
// host application would. Call on the message thread.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

HostedPlugin loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

// The bundle run the way a host runs it, through a host that delivers every
// MIDI message at its own sample (tools/render/SampleAccurateHost): prepared
// for `maximumBlockSize`, then blocks of the lengths in `blockLengths` taken
// in turn until `totalSamples`, each given the events that fall in it; then
// released. Every channel of the enabled outputs.
juce::AudioBuffer<float> renderSampleAccurately (juce::AudioPluginInstance& instance, double sampleRate,
                                                 int maximumBlockSize, const std::vector<int>& blockLengths,
                                                 const juce::MidiBuffer& midi, int totalSamples);
