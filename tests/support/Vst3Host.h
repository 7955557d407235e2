#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built VST3 bundle through the framework's own VST3 hosting, as a
// host application would. Call on the message thread.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

HostedPlugin loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

// The loaded bundle's VST3 component; null for a plug-in of another format.
Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance);
