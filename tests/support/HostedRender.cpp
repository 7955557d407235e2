/*
 * Loads the built plugin, applies the optional bus layout, state edit and parameter callback in
 * that order, then prepares it and plays silent input block by block. Samples before the skip and
 * past the end are thrown away. A setup failure is added to the running gtest as non-fatal and
 * ends with an empty vector, so callers check for that before indexing a channel.
 */
#include "support/HostedRender.h"

#include <gtest/gtest.h>

#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

std::vector<std::vector<double>> renderBuiltPlugin (const HostedRender& render)
{
    constexpr int blockSize = HostedRender::blockSize;
    auto hosted = loadBuiltPlugin (render.rate, blockSize);
    if (hosted.instance == nullptr)
    {
        ADD_FAILURE() << hosted.error;
        return {};
    }
    auto& instance = *hosted.instance;

    if (render.fourChannels)
    {
        auto layout = instance.getBusesLayout();
        if (layout.outputBuses.size() < 2)
        {
            ADD_FAILURE() << "no second output bus";
            return {};
        }
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        if (! instance.setBusesLayout (layout))
        {
            ADD_FAILURE() << "the second output bus does not turn on";
            return {};
        }
    }

    if (render.state && ! editHostedPluginState (instance, render.state))
    {
        ADD_FAILURE() << "the state block could not be edited";
        return {};
    }
    if (render.parameters)
        render.parameters (instance);

    instance.setRateAndBufferSizeDetails (render.rate, blockSize);
    instance.prepareToPlay (render.rate, blockSize);

    const int channels = render.fourChannels ? 4 : 2;
    // With the defaults skip is 4410 and total 26460: recording starts at index 314 of the block
    // at 4096, and the last block, at 26112, gives its first 348 samples.
    const int skip = (int) (render.rate * render.skip);
    const int total = skip + (int) (render.rate * render.seconds);
    // The block needs room for every output the plugin has, even when only two channels are
    // recorded.
    juce::AudioBuffer<float> block (juce::jmax (channels, instance.getTotalNumOutputChannels()), blockSize);
    std::vector<std::vector<double>> recorded ((size_t) channels);
    for (auto& channel : recorded)
        channel.reserve ((size_t) (total - skip));
    for (int start = 0; start < total; start += blockSize)
    {
        block.clear();
        juce::MidiBuffer midi;
        if (render.midi)
            render.midi (start, midi);
        instance.processBlock (block, midi);
        for (int k = 0; k < channels; ++k)
            for (int i = 0; i < blockSize; ++i)
                if (start + i >= skip && start + i < total)
                    recorded[(size_t) k].push_back (block.getSample (k, i));
    }
    instance.releaseResources();
    return recorded;
}
