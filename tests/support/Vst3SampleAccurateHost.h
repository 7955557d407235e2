#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Renders a loaded bundle by calling its VST3 audio processor directly, as a
// host that hands over every MIDI message at its own sample: notes as
// events, pitch bend, channel pressure and controllers as points of the
// parameters the plug-in maps them to, each at its sample offset. (The
// framework's own hosting sends those parameters once per block, at its
// first sample and with the block's last value, so through it no controller
// can act at its own sample.)
//
// Prepared for `maximumBlockSize` (through the framework, which sets up and
// activates the processor), then blocks of the lengths in `blockLengths`,
// taken in turn until `totalSamples`, each given the events that fall in it;
// then released. Every channel of the enabled output buses.
juce::AudioBuffer<float> renderSampleAccurately (juce::AudioPluginInstance& instance, double sampleRate,
                                                 int maximumBlockSize, const std::vector<int>& blockLengths,
                                                 const juce::MidiBuffer& midi, int totalSamples);
