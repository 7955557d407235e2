#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/HostedRender.h"

// DC on an output eats the limiter's headroom and clicks wherever a host
// cuts or fades the track.
namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The DC of a stretch against its RMS, in dB. The mean is Hann-weighted,
    // so that the partials of the chord (the lowest at 130 Hz) leak into it
    // at least 100 dB down rather than through the stretch's ends.
    double dcAgainstRms (const std::vector<double>& signal)
    {
        const size_t length = signal.size();
        double weighted = 0.0, weights = 0.0, squares = 0.0;
        for (size_t n = 0; n < length; ++n)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) n / (double) (length - 1));
            weighted += w * signal[n];
            weights += w;
            squares += signal[n] * signal[n];
        }
        const double rms = std::sqrt (squares / (double) length);
        return 20.0 * std::log10 (std::abs (weighted / weights) / rms);
    }
}

TEST (OutputDc, SevenNoteChordsCarryNoDcOnAnyChannel)
{
    // Default settings, both output buses on. The bowed string's bow holds
    // it off centre, which reached the outputs through the direct signal:
    // 35 dB below the RMS on channels 3 and 4.
    for (int type = 1; type <= 5; ++type)
    {
        HostedRender render;
        render.fourChannels = true;
        render.skip = 0.5;
        render.seconds = 1.0;
        render.state = [type] (juce::XmlElement& state) { state.setAttribute ("etype", type); };
        render.midi = [] (int blockStart, juce::MidiBuffer& midi)
        {
            if (blockStart == 0)
                for (const int note : { 48, 52, 55, 60, 64, 67, 72 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        };
        const auto channels = renderBuiltPlugin (render);
        ASSERT_EQ (channels.size(), 4u);
        for (size_t k = 0; k < channels.size(); ++k)
            EXPECT_LT (dcAgainstRms (channels[k]), -50.0) << "type " << type << " channel " << k + 1;
    }
}
