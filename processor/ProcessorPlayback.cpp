#include "processor/SkarnvelAudioProcessor.h"

// Until the engine is wired in, the callback only honours the halt flag and
// renders silence at the accepted rates.
void SkarnvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto rate = (int) sampleRate;
    halted = ! (rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000);
    if (halted)
        return;

    halfRate = rate > 48000;
    samplesPerBlock = (float) juce::jmax (1, maximumExpectedSamplesPerBlock);
}

void SkarnvelAudioProcessor::reset() {}

void SkarnvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (halted || buffer.getNumSamples() == 0)
        return;

    buffer.clear();
}
