/*
 * Runs processors offline for tests and measures what comes out. The harness keeps one instance
 * and reuses one audio and one MIDI buffer for its blocks; prepare comes first, and state carries
 * over from one runBlock or render to the next. renderInBlocks instead prepares and releases the
 * processor it is given on each call.
 */
#include "support/ProcessorHarness.h"

ProcessorHarness::ProcessorHarness() : instance (std::make_unique<SkarnvelAudioProcessor>()) {}

void ProcessorHarness::prepare (double sampleRate, int blockSize)
{
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // Allocates for the largest expected block, so that runBlock can later change the length
    // without allocating again.
    block.setSize (4, juce::jmax (1, blockSize), false, true, true);
    blockMidi.ensureSize (4096);
}

// The returned reference is to the shared block, so the next runBlock overwrites it; render copies
// each block out for that reason.
const juce::AudioBuffer<float>& ProcessorHarness::runBlock (int numSamples, const juce::MidiBuffer& midi)
{
    block.setSize (4, numSamples, false, false, true);
    block.clear();
    blockMidi.clear();
    // A count of -1 takes all events from sample 0 on. The processor gets this copy, so the
    // caller's buffer stays as it was.
    blockMidi.addEvents (midi, 0, -1, 0);
    instance->processBlock (block, blockMidi);
    return block;
}

juce::AudioBuffer<float> ProcessorHarness::render (int totalSamples, int blockSize, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> output (4, totalSamples);
    output.clear();

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. An
        // event at 700 then lands at 188 in the second block.
        const int length = juce::jmin (blockSize, totalSamples - start);
        juce::MidiBuffer slice;
        slice.addEvents (midi, start, length, -start);
        runBlock (length, slice);

        for (int channel = 0; channel < 4; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

juce::MidiBuffer ProcessorHarness::noteOn (int note, float velocity, int channel, int samplePosition)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), samplePosition);
    return midi;
}

juce::MidiBuffer ProcessorHarness::noteOff (int note, int channel, int samplePosition)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (channel, note), samplePosition);
    return midi;
}

juce::AudioBuffer<float> renderInBlocks (juce::AudioProcessor& processor, double sampleRate, int blockSize,
                                         const juce::MidiBuffer& midi, int totalSamples)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    const int channels = juce::jmax (2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize), output (channels, totalSamples);
    output.clear();

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int length = juce::jmin (blockSize, totalSamples - start);
        // Shortens the last block while keeping its memory, so the processor sees the true number
        // of samples left.
        block.setSize (channels, length, false, false, true);
        block.clear();
        juce::MidiBuffer slice;
        slice.addEvents (midi, start, length, -start);
        processor.processBlock (block, slice);
        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    processor.releaseResources();
    return output;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

float peakLevel (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));
    return peak;
}

// Only the overlap is compared: buffers of different sizes can give 0, and so does an empty one.
// Tests that care about size check it separately.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float difference = 0.0f;
    for (int channel = 0; channel < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++channel)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            difference = juce::jmax (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return difference;
}
