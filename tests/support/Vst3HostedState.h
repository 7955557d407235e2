#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// The plug-in's own state inside the block the framework's VST3 hosting
// saves: its "VST3PluginState" XML holds the component's bytes, base64, under
// "IComponent", and those bytes are the plug-in's state block followed by the
// wrapper's private-data trailer. A test that edits a state as a host stores
// it edits that inner block and leaves the rest as it was.
namespace Vst3HostedState
{
    // The plug-in's state element; nullptr when the block holds none.
    std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostBlock);

    // The host's block with the plug-in's state replaced by `pluginState`;
    // empty when the block holds no plug-in state.
    juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostBlock, const juce::XmlElement& pluginState);
}
