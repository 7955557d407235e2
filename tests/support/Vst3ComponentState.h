#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own state block exactly as a VST3 host passes it: straight to
// IComponent::setState and getState of the loaded bundle, on whatever thread
// calls. The framework's hosting wrapper would wrap the block in its own XML
// and hold the message manager's lock for the call, as no real host does.
namespace Vst3ComponentState
{
    // The bytes of IComponent::getState; empty when the call fails.
    juce::MemoryBlock get (juce::AudioPluginInstance& instance);

    // IComponent::setState with exactly these bytes, in a stream of exactly
    // their size; true when the plug-in accepted the call.
    bool set (juce::AudioPluginInstance& instance, const void* data, size_t size);
    inline bool set (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
    {
        return set (instance, block.getData(), block.getSize());
    }
}
