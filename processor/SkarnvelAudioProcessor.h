#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ControllerSink.h"
#include "engine/SynthEngine.h"
#include "presets/LoadedPreset.h"
#include "processor/DeferredParameterChanges.h"
#include "processor/ParameterIDs.h"
#include "processor/ThreadHandover.h"

// The undo state of the resonator randomisation: the five rigidities, the
// twenty spring positions, the 45 resonator parameters (normalised) and the
// ten spring switches.
struct ResonatorSnapshot
{
    double snapshotRigidities[ParameterIDs::numBars] {};
    double snapshotSpringPositions[2 * ParameterIDs::numSprings] {};
    float snapshotParameters[45] {};
    int snapshotSpringSwitches[ParameterIDs::numSprings] {};
};

// The plug-in's audio processor: the object the host's VST3 wrapper creates
// for each instance. It owns the parameter state tree, the thread hand-over
// and the instrument (a SynthEngine, by value), passes the host's buffers,
// MIDI and tempo to the instrument, and publishes meters, activity flags and
// a few settings to the editor and the preset bar.
class SkarnvelAudioProcessor : public juce::AudioProcessor,
                               private ControllerSink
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

    void setDefaultStateProperties();
    // Every parameter and switch back to its default, no preset loaded, the
    // default notes; the MPE mode stays. The preset bar's "Default Instrument".
    void loadDefaultInstrument();

    // Locates the user's preset folder and sets dataFolder; false when the
    // folder holds no preset file yet.
    bool findPresetsFolder();
    void installFactoryPresets();

    bool isDriverPageShown() const { return showDriverPage; }
    juce::String getDataFolder() const { return dataFolder; }

    // ---- Rebuild handshake (any thread) -----------------------------------------
    // The editor after it changed a property that needs a new model.
    void requestRebuild() { handover.requestRebuild(); }
    // Preset load and default instrument: true before they write, false after.
    void setStateChangeInProgress (bool inProgress) { handover.setStateChangeInProgress (inProgress); }
    bool isFading() const { return handover.isFading(); }

    // ---- Meters (message thread) ------------------------------------------------
    void getMeterLevels (float& a0, float& a1, float& a2, float& a3, float& a4,
                         float& b0, float& b1, float& b2, float& b3, float& b4) const;
    float getFramePeak() const { return handover.framePeak(); }
    float getLimiterGain() const { return handover.limiterGain(); }
    // Reads and clears bar k's activity light.
    bool takeBarActivity (int bar) { return handover.takeBarActivity (bar); }

    // The drive/gate/delay view restarts the gate LFOs from the message thread:
    // the audio thread carries it out at its next block.
    void resetGateLfoPhase() { handover.requestGateLfoReset(); }

    // ---- Resonator snapshot, restore and randomise --------------------------------
    void storeResonatorSnapshot();
    void restoreResonator();
    void randomiseResonator (bool bar0, bool bar1, bool bar2, bool bar3, bool bar4);
    // Fixes the sequence the randomisation draws from (tests of the draw order).
    void seedRandomGenerator (juce::int64 seed);

    // Work the audio thread leaves for the message thread (controller 104's
    // randomisation). A timer calls it; tests may call it directly.
    void serviceMessageThreadRequests();

    // ---- The instrument ---------------------------------------------------------------
    // For tests to read what the instrument plays with (message thread, audio stopped).
    const SynthEngine& engine() const noexcept { return synth; }

    float raw (ParameterIDs::Param p) const noexcept { return rawParameterValues[(size_t) p]->load (std::memory_order_relaxed); }
    // Writes a parameter as the host and the editor see a user edit; also
    // where the instrument's controllers write (audio thread).
    void writeParameter (ParameterIDs::Param p, float normalisedValue) override;

    juce::AudioProcessorValueTreeState apvts;
    // After apvts: it stops listening to the tree before the tree goes.
    ThreadHandover handover;
    std::array<std::atomic<float>*, ParameterIDs::numParameters> rawParameterValues {};
    ResonatorSnapshot resonatorSnapshot;

    bool showDriverPage = false;
    juce::Random random;
    juce::String dataFolder;
    // The preset bar's knowledge of the loaded file and its modified mark,
    // kept here so that it outlives the editor.
    LoadedPreset loadedPreset;

private:
    // The state tree's lock, taken only through a StateTreeAccess (see
    // processor/StateTreeAccess.h for who holds it and when). It also keeps
    // the random generator and the resonator snapshot to one thread at a time.
    juce::CriticalSection stateAccessLock;
    // Guarded by the lock: how deep the holder's accesses nest, and the
    // parameters its operation wrote, told to the host once the outermost
    // access ends.
    int stateAccessDepth = 0;
    DeferredParameterChanges deferredParameterChanges { apvts, handover };
    friend class StateTreeAccess;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    // The raw values, for raw() and for the instrument.
    void bindParameterPointers();

    // Controller 104 from the instrument: left to the message thread.
    void requestRandomise() override { handover.requestRandomise(); }

    void handleMidiEvent (const juce::MidiMessageMetadata& event);
    std::optional<double> hostTempo() const;
    void finishRebuildIfReady (int numSamples);
    // Configures and resets; `generation` was claimed from the hand-over
    // before it said no state change is being written.
    void rebuildModel (uint32_t generation);
    void publishMeters (const FrameMeters& meters);
    // After the engine's reset: the published meters, fade and waits.
    void forgetTheSound();

    // After the hand-over: it reads the hand-over's state mirror.
    SynthEngine synth { handover.stateMirror(), *this };

    // Audio side of the rebuild handshake.
    double hostSampleRate = 0.0;
    int randomiseWaitSamples = 0;        // host samples spent waiting for a randomise

    struct MessageThreadPoller : juce::Timer
    {
        explicit MessageThreadPoller (SkarnvelAudioProcessor& p) : owner (p) {}
        void timerCallback() override { owner.serviceMessageThreadRequests(); }
        SkarnvelAudioProcessor& owner;
    };

    MessageThreadPoller messageThreadPoller { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkarnvelAudioProcessor)
};
