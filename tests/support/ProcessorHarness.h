#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/SkarnvelAudioProcessor.h"

// Drives a processor the way a host does: prepare at a rate and block size,
// then run blocks with MIDI. Output buffers have four channels (both buses).
class ProcessorHarness
{
public:
    ProcessorHarness();

    SkarnvelAudioProcessor& processor() { return *instance; }

    void prepare (double sampleRate, int blockSize);

    // Runs one block of `numSamples` and returns it (also kept in lastBlock()).
    const juce::AudioBuffer<float>& runBlock (int numSamples, const juce::MidiBuffer& midi = {});

    // Runs blocks of `blockSize` until `totalSamples` have been rendered, the
    // MIDI events placed at their absolute sample positions. Returns the
    // concatenated output of all four channels.
    juce::AudioBuffer<float> render (int totalSamples, int blockSize, const juce::MidiBuffer& midi = {});

    const juce::AudioBuffer<float>& lastBlock() const { return block; }

    static juce::MidiBuffer noteOn (int note, float velocity = 0.8f, int channel = 1, int samplePosition = 0);
    static juce::MidiBuffer noteOff (int note, int channel = 1, int samplePosition = 0);

private:
    std::unique_ptr<SkarnvelAudioProcessor> instance;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer blockMidi;
};

// Any processor, ours or one hosted from the built bundle, run the way a host
// runs it: prepared at `sampleRate` and `blockSize`, then blocks of
// `blockSize` until `totalSamples`, each given the events that fall in it at
// their positions in the block, then released. Every output channel (at
// least two) of the whole render.
juce::AudioBuffer<float> renderInBlocks (juce::AudioProcessor& processor, double sampleRate, int blockSize,
                                         const juce::MidiBuffer& midi, int totalSamples);

// True when every sample of every channel is finite.
bool allFinite (const juce::AudioBuffer<float>& buffer);
float peakLevel (const juce::AudioBuffer<float>& buffer);
// The largest sample difference over the channels and samples both have.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
