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
