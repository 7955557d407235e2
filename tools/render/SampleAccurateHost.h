#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// Drives a loaded VST3 bundle by calling its audio processor directly, as a
// host that hands over every MIDI message at its own sample: notes as
// events, pitch bend, channel pressure and controllers as points of the
// parameters the plug-in maps them to, each at its sample offset. The
// framework's own hosting sends those parameters once per block, at its
// first sample and with the block's last value, so through it no bend or
// controller can act at its own sample, and renders at different block
// sizes differ wherever one moves.
//
// The instance is prepared through the framework first (which sets up and
// activates the processor); blocks may then be of any length up to the
// prepared maximum.
class SampleAccurateHost
{
public:
    explicit SampleAccurateHost (juce::AudioPluginInstance& instance);
    ~SampleAccurateHost();

    // False when the instance is no prepared VST3 plug-in.
    bool isReady() const;

    // One block of the buffer's length: hands the buffer's channels to the
    // enabled outputs as they are (as many as the buffer has), delivers the
    // events at their positions and puts back what the plug-in wrote. False
    // when the plug-in refused the block or a message had no parameter to
    // travel on.
    bool process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
