#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The loaded bundle's VST3 component; null for a plug-in of another format.
inline Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance)
{
    // The framework's VST3 hosting hands out the plug-in's component.
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentVisitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}
