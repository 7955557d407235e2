#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/SpectralPeak.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// The pitched bar as a host hears it: the excitation alone on the outputs
// (bars silent, EQ, filter, gate and delay off), one note held.
namespace
{
    struct HeldNote
    {
        int note;
        double inharmonicity; // 0..100
        double pickup;        // "stringoutpos", 55..90
    };

    // Channel 0 from 0.1 s after the note-on for `seconds`, at the host rate.
    std::vector<double> renderPitchedBar (double rate, const HeldNote& held, double seconds)
    {
        auto hosted = loadBuiltPlugin (rate, 512);
        if (hosted.instance == nullptr)
        {
            ADD_FAILURE() << hosted.error;
            return {};
        }
        auto& instance = *hosted.instance;
        const bool edited = editHostedPluginState (instance, [] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", 4);
            state.setAttribute ("eqon", 0);
            state.setAttribute ("vcfon", 0);
            state.setAttribute ("gdon", 0);
        });
        EXPECT_TRUE (edited);

        auto& parameters = instance.getParameters();
        for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
            parameters[ParameterIDs::barGain (bar)]->setValueNotifyingHost (0.0f);
        // Driver gain 0.5 (0.25 after squaring) keeps the limiter out of it.
        parameters[ParameterIDs::drivergain1]->setValueNotifyingHost (0.5f);
        parameters[ParameterIDs::stringinharm]->setValueNotifyingHost ((float) (held.inharmonicity / 100.0));
        parameters[ParameterIDs::stringoutpos]->setValueNotifyingHost ((float) ((held.pickup - 55.0) / 35.0));

        instance.setRateAndBufferSizeDetails (rate, 512);
        instance.prepareToPlay (rate, 512);

        const int skip = (int) (rate * 0.1);
        const int total = skip + (int) (rate * seconds);
        juce::AudioBuffer<float> block (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
        std::vector<double> signal;
        signal.reserve ((size_t) total);
        for (int start = 0; start < total; start += 512)
        {
            block.clear();
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, held.note, (juce::uint8) 100), 0);
            instance.processBlock (block, midi);
            for (int i = 0; i < 512; ++i)
                if (start + i >= skip && start + i < total)
                    signal.push_back (block.getSample (0, i));
        }
        instance.releaseResources();
        return signal;
    }

    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    double rms (const std::vector<double>& signal)
    {
        double sum = 0.0;
        for (const double x : signal)
            sum += x * x;
        return std::sqrt (sum / (double) signal.size());
    }
}

TEST (StringPitch, PitchedBarSoundsOnTheNoteThroughTheBuiltBundle)
{
    // At full inharmonicity the highest bars have grids of 4 to 8 intervals,
    // where the scheme's own dispersion once left them 18 to 46 cents flat.
    // 96 kHz runs the model at 48 kHz.
    for (const double rate : { 44100.0, 96000.0 })
        for (const int note : { 72, 84 })
        {
            SCOPED_TRACE (juce::String (rate) + " note " + juce::String (note));
            const auto signal = renderPitchedBar (rate, { note, 100.0, 70.0 }, 0.5);
            ASSERT_FALSE (signal.empty());
            EXPECT_LT (std::abs (testsupport::centsFrom (signal, rate, noteFrequency (note))), 1.0);
        }
}

TEST (StringPitch, PitchedBarSoundsAtTheHighestPickupThroughTheBuiltBundle)
{
    // The read-out once reached the fixed end of the smallest grids.
    for (const int note : { 78, 84 })
    {
        SCOPED_TRACE (note);
        const double atSeventy = rms (renderPitchedBar (44100.0, { note, 100.0, 70.0 }, 0.1));
        const double atNinety = rms (renderPitchedBar (44100.0, { note, 100.0, 90.0 }, 0.1));
        ASSERT_GT (atSeventy, 1e-4);
        EXPECT_GT (20.0 * std::log10 (atNinety / atSeventy), -15.0);
    }
}
