#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// Hosts jump parameters all the time: stepped automation, loop points, a
// controller sending a new value. Whatever jumps, wherever in its range,
// while any type sounds, the output stays finite and about as loud as a
// loud onset through the limiters. Through the built bundle: each type holds
// a four-note chord while one parameter jumps from its default to its
// minimum, its maximum and back, half a second apart.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double holdSeconds = 0.5;
    // A loud onset gets through the limiters at up to about 1.26.
    constexpr float loudestAllowed = 1.5f;

    using P = ParameterIDs::Param;

    // The loudest sample on any of the four outputs, infinity for a
    // non-finite one.
    float peakWhileJumping (int type, P parameter)
    {
        auto hosted = loadBuiltPlugin (rate, blockSize);
        EXPECT_NE (hosted.instance, nullptr) << hosted.error;
        if (hosted.instance == nullptr)
            return 0.0f;
        auto& instance = *hosted.instance;

        auto layout = instance.getBusesLayout();
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (instance.setBusesLayout (layout));
        EXPECT_TRUE (editHostedPluginState (instance, [&] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", type);
            state.setAttribute ("polyon", 1);
        }));

        auto* hostParameter = instance.getParameters()[(int) parameter];
        const float defaultValue = hostParameter->getDefaultValue();
        const float values[] = { defaultValue, 0.0f, 1.0f, defaultValue };

        instance.setRateAndBufferSizeDetails (rate, blockSize);
        instance.prepareToPlay (rate, blockSize);

        const int holdBlocks = (int) std::lround (holdSeconds * rate / blockSize);
        juce::AudioBuffer<float> block (4, blockSize);
        float peak = 0.0f;
        for (int step = 0; step < (int) std::size (values); ++step)
        {
            hostParameter->setValue (values[step]);
            for (int b = 0; b < holdBlocks; ++b)
            {
                block.clear();
                juce::MidiBuffer midi;
                if (step == 0 && b == 0)
                    for (const int note : { 48, 55, 60, 64 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                instance.processBlock (block, midi);

                for (int channel = 0; channel < 4; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float sample = block.getSample (channel, i);
                        peak = std::isfinite (sample) ? std::max (peak, std::abs (sample)) : INFINITY;
                    }
            }
        }
        instance.releaseResources();
        return peak;
    }

    struct Jump
    {
        int type;
        P parameter;
    };

    // The cubic terms of the springs, each alone and all ten through the
    // global scale (which controller 24 writes too), under every type; the
    // rest of the resonator and an output gain, which jump as they are,
    // under the bowed string, where they come closest.
    std::vector<Jump> jumps()
    {
        std::vector<Jump> table;
        for (const int type : { 1, 2, 3, 4, 5 })
        {
            table.push_back ({ type, P::nonlinear });
            for (int spring = 0; spring < 10; ++spring)
                table.push_back ({ type, (P) (P::spr0nonlin + spring) });
        }
        for (const auto parameter : { P::stiffness, P::spr0afreq, P::spr9t60, P::bar0mass, P::bar2gain, P::inputbar })
            table.push_back ({ 3, parameter });
        return table;
    }
}

TEST (ParameterJumps, NoBurstWhenAParameterJumpsUnderAChord)
{
    for (const auto& jump : jumps())
    {
        SCOPED_TRACE ("type " + juce::String (jump.type) + ", " + ParameterIDs::id (jump.parameter));
        EXPECT_LT (peakWhileJumping (jump.type, jump.parameter), loudestAllowed);
    }
}
