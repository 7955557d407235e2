#include "support/Vst3Host.h"

#include "support/TestEnvironment.h"

HostedPlugin loadBuiltPlugin (double sampleRate, int blockSize)
{
    HostedPlugin hosted;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, TestEnvironment::builtBundle().getFullPathName());

    if (types.isEmpty())
    {
        hosted.error = "no plug-in found in " + TestEnvironment::builtBundle().getFullPathName();
        return hosted;
    }

    hosted.description = *types[0];
    hosted.instance = format.createInstanceFromDescription (hosted.description, sampleRate, blockSize, hosted.error);
    return hosted;
}

Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance)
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
