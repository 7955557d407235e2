#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/Vst3Host.h"
#include "tools/render/SampleAccurateHost.h"

// At a rate the instrument does not play it stays silent, and a host must
// hear exact zeros on every channel of both buses: the buffers it hands over
// may hold anything (the last block, another track's audio, raw memory).
// Through the built bundle, driven by a host that hands its buffers over as
// they are.
namespace
{
    constexpr int maximumBlock = 512;

    bool bothBusesOn (juce::AudioPluginInstance& instance)
    {
        auto layout = instance.getBusesLayout();
        if (layout.outputBuses.size() < 2)
            return false;
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        return instance.setBusesLayout (layout);
    }

    // What a host's buffer may hold before a block: a steady level, loud
    // values and NaN, different on each channel.
    void fillWithLeftovers (juce::AudioBuffer<float>& buffer)
    {
        const float leftovers[] = { 0.25f, -1.0e30f, std::numeric_limits<float>::quiet_NaN(), 0.7f, 1.0e-3f };
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, leftovers[(size_t) (i + channel) % std::size (leftovers)]);
    }

    // Blocks of several lengths (with a note and a controller in them, as a
    // host would still send) into buffers full of leftovers; the number of
    // samples that were not exactly zero.
    int samplesNotSilent (juce::AudioPluginInstance& instance)
    {
        SampleAccurateHost host (instance);
        EXPECT_TRUE (host.isReady());

        int wrong = 0;
        for (const int length : { maximumBlock, 1, 64, 333, maximumBlock, 17, maximumBlock })
        {
            juce::AudioBuffer<float> buffer (4, length);
            fillWithLeftovers (buffer);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 24, 100), length / 2);
            host.process (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < length; ++i)
                    wrong += buffer.getSample (channel, i) == 0.0f ? 0 : 1;
        }
        return wrong;
    }

    void play (juce::AudioPluginInstance& instance, double rate, int totalSamples)
    {
        instance.setRateAndBufferSizeDetails (rate, maximumBlock);
        instance.prepareToPlay (rate, maximumBlock);
        {
            SampleAccurateHost host (instance);
            ASSERT_TRUE (host.isReady());
            for (int start = 0; start < totalSamples; start += maximumBlock)
            {
                juce::AudioBuffer<float> buffer (4, maximumBlock);
                buffer.clear();
                juce::MidiBuffer midi;
                if (start == 0)
                    for (const int note : { 48, 55, 60, 64 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
                host.process (buffer, midi);
            }
        }
        instance.releaseResources();
    }

    const double refusedRates[] = { 22050.0, 32000.0, 192000.0 };
}

TEST (SilentWhenNotPlaying, AFreshInstanceAtARefusedRateWritesZerosOnBothBuses)
{
    for (const double rate : refusedRates)
    {
        SCOPED_TRACE (rate);
        auto hosted = loadBuiltPlugin (rate, maximumBlock);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        ASSERT_TRUE (bothBusesOn (*hosted.instance));

        hosted.instance->setRateAndBufferSizeDetails (rate, maximumBlock);
        hosted.instance->prepareToPlay (rate, maximumBlock);
        EXPECT_EQ (samplesNotSilent (*hosted.instance), 0);
        hosted.instance->releaseResources();
    }
}

TEST (SilentWhenNotPlaying, AnInstanceThatPlayedAt48kHzFallsSilentAtARefusedRate)
{
    for (const double rate : refusedRates)
    {
        SCOPED_TRACE (rate);
        auto hosted = loadBuiltPlugin (48000.0, maximumBlock);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        ASSERT_TRUE (bothBusesOn (*hosted.instance));

        // A chord still ringing when the host switches its rate.
        play (*hosted.instance, 48000.0, 24000);

        hosted.instance->setRateAndBufferSizeDetails (rate, maximumBlock);
        hosted.instance->prepareToPlay (rate, maximumBlock);
        EXPECT_EQ (samplesNotSilent (*hosted.instance), 0);
        hosted.instance->releaseResources();
    }
}
