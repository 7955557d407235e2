/*
 * Instantiates the built bundle, and renders MIDI offline through a loaded instance in blocks of
 * varying length. A load that fails leaves `instance` null and the reason in `error`, so check the
 * instance before using it. The render prepares, processes and releases the caller's instance in
 * that order, and reports a host that fails as a test expectation.
 */
#include "support/Vst3Host.h"

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "tools/render/SampleAccurateHost.h"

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

juce::AudioBuffer<float> renderSampleAccurately (juce::AudioPluginInstance& instance, double sampleRate,
                                                 int maximumBlockSize, const std::vector<int>& blockLengths,
                                                 const juce::MidiBuffer& midi, int totalSamples)
{
    instance.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance.prepareToPlay (sampleRate, maximumBlockSize);
    juce::AudioBuffer<float> output (juce::jmax (2, instance.getTotalNumOutputChannels()), totalSamples);
    output.clear();

    {
        // This scope ends the host's life before the instance is released below.
        SampleAccurateHost host (instance);
        EXPECT_TRUE (host.isReady());
        juce::AudioBuffer<float> block (output.getNumChannels(), maximumBlockSize);
        size_t next = 0;
        for (int start = 0; start < totalSamples && host.isReady();)
        {
            // The smallest value wins: lengths {64, 512}, a maximum of 256 and 300 samples in
            // total give blocks of 64 and 236. The list needs at least one entry, and positive
            // lengths, since `start` advances by them.
            const int length = juce::jmin (blockLengths[next], maximumBlockSize, totalSamples - start);
            next = (next + 1) % blockLengths.size();
            block.setSize (block.getNumChannels(), length, false, false, true);
            juce::MidiBuffer slice;
            // The offset makes event times relative to the block: sample 300 in a block starting
            // at 256 becomes 44.
            slice.addEvents (midi, start, length, -start);
            EXPECT_TRUE (host.process (block, slice)) << "block at " << start;
            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                output.copyFrom (channel, start, block, channel, 0, length);
            start += length;
        }
    }

    instance.releaseResources();
    return output;
}
