#pragma once

#include <array>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// The plug-in's audio processor: the object the host's VST3 wrapper creates
// for each instance. It owns the parameter state tree and, by value, every
// engine object, and publishes meters, activity flags and a few settings to
// the editor and the preset bar.
class SkarnvelAudioProcessor : public juce::AudioProcessor
{
public:
    SkarnvelAudioProcessor();
    ~SkarnvelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void bindParameterPointers();
    void setDefaultStateProperties();

    // Locates the user's preset folder and sets dataFolder; false when the
    // folder holds no preset file yet.
    bool findPresetsFolder();
    void installFactoryPresets();

    bool isDriverPageShown() const { return showDriverPage; }
    juce::String getDataFolder() const { return dataFolder; }

    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<float>*, ParameterIDs::numParameters> rawParameterValues {};

    std::atomic<float> framePeak { 0.0f };
    std::array<std::atomic<float>, ParameterIDs::numBars> barLevelA {};
    std::array<std::atomic<float>, ParameterIDs::numBars> barLevelB {};
    std::atomic<float> limiterGain { 1.0f };
    std::array<std::atomic<bool>, ParameterIDs::numBars> barActivity {};

    double pitchBend = 0.0;
    std::array<double, 17> channelControlValues {};
    float fadeGain = 1.0f;
    float silenceEnvelope = 0.0f;
    float samplesPerBlock = 0.0f;
    int heldNotes = 0;
    int excitationType = 4;
    int gateDelayType = 1;
    bool halted = true;
    bool soundActive = false;
    bool halfRate = false;
    bool mpeEnabled = false;
    bool gdOn = false, eqOn = true, vcfOn = false, wahOn = false;
    bool showDriverPage = false;
    juce::Random random;
    juce::String dataFolder;
    std::atomic<bool> stateChangeInProgress { false };
    std::atomic<bool> fadeOutRequested { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkarnvelAudioProcessor)
};
