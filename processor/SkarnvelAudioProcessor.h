#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/DriveStage.h"
#include "engine/GateEnvelope.h"
#include "engine/InterpolationFilter.h"
#include "engine/LadderVCF.h"
#include "engine/MeterHistory.h"
#include "engine/ParamSmoother.h"
#include "engine/LookaheadLimiter.h"
#include "engine/PeakSection.h"
#include "engine/Resonator.h"
#include "engine/SawVoicePool.h"
#include "engine/ShelfSection.h"
#include "engine/StrikerBank.h"
#include "engine/SineLFO.h"
#include "engine/StringVoicePool.h"
#include "engine/TempoDelay.h"
#include "presets/LoadedPreset.h"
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

// Block-wide maxima and minimum that renderFrame accumulates and the audio
// callback turns into the published meters.
struct FrameMeters
{
    float framePeak = 0.0f;
    float minLimiterGain = 1.0f;
    float barLevelA[ParameterIDs::numBars] {};
    float barLevelB[ParameterIDs::numBars] {};
    uint32_t activeBars = 0;  // bit k: bar k received excitation
};

// The plug-in's audio processor: the object the host's VST3 wrapper creates
// for each instance. It owns the parameter state tree and, by value, every
// engine object, and publishes meters, activity flags and a few settings to
// the editor and the preset bar.
class SkarnvelAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numSmoothers = 22;
    static constexpr int numMeterHistories = 11;
    static constexpr int numOutputs = 4;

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

    // ---- Engine (audio thread; prepareToPlay and state restore while stopped) --------
    void resetMeters();
    void handleMidi (const juce::MidiBuffer& midi);
    void updateLiveParameters();
    void tickParameterSmoothers();
    void renderFrame (FrameMeters& meters, float (&out)[numOutputs]);
    void updateModelFromState();
    void updateBarsAndSprings();
    // Puts both gate LFOs back to their start phases (the engine's own call).
    void restartGateLfos();

    float raw (ParameterIDs::Param p) const noexcept { return rawParameterValues[(size_t) p]->load (std::memory_order_relaxed); }
    // Writes a parameter as the host and the editor see a user edit.
    void writeParameter (ParameterIDs::Param p, float normalisedValue);

    // Engine objects, held by value; nothing here is allocated after construction.
    Resonator resonator;
    StringVoicePool stringVoices;
    SawVoicePool sawVoices;
    StrikerBank strikers;
    ShelfSection eqHigh;
    PeakSection eqMid;
    ShelfSection eqLow;
    LadderVCF vcf;
    DriveStage driveStage;
    GateEnvelope gateEnvelope;
    SineLFO gateLfo1, gateLfo2;
    TempoDelay tempoDelay;
    std::array<LookaheadLimiter, numOutputs> limiters {};
    std::array<InterpolationFilter, numOutputs> interpolationFilters {};

    juce::AudioProcessorValueTreeState apvts;
    // After apvts: it stops listening to the tree before the tree goes.
    ThreadHandover handover;
    std::array<std::atomic<float>*, ParameterIDs::numParameters> rawParameterValues {};
    std::array<ParamSmoother, numSmoothers> smoothers {};
    std::array<MeterHistory, numMeterHistories> meterHistories {};
    ResonatorSnapshot resonatorSnapshot;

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
    // The preset bar's knowledge of the loaded file and its modified mark,
    // kept here so that it outlives the editor.
    LoadedPreset loadedPreset;

    // The state tree's lock, taken only through a StateTreeAccess (see
    // processor/StateTreeAccess.h for who holds it and when). It also keeps
    // the random generator and the resonator snapshot to one thread at a time.
    juce::CriticalSection stateAccessLock;

    // Audio side of the handshake and the half-rate cadence.
    double hostSampleRate = 0.0;
    int randomiseWaitSamples = 0;        // host samples spent waiting for a randomise
    bool renderOnNextSample = true;      // half rate: whether the next host sample renders a frame

    void setSmootherSteps (double sampleRate);
    void snapSmoothers();
    bool tickSmoother (int index);
    void tickRenderSmoothers();

private:
    void prepareEngineObjects (bool is44k);
    void resetEngineObjects();
    void renderSamples (juce::AudioBuffer<float>& buffer, FrameMeters& meters);
    void finishRebuildIfReady (int numSamples);
    void rebuildModel();
    void updateMetersAndSilence (const FrameMeters& meters);

    // MIDI events, and what they do to the current excitation.
    void handleNoteOn (int note, int channel, double velocity);
    void handleNoteOff (int note, int channel);
    void handlePitchBend (int value, int channel);
    void handleChannelPressure (int value);
    void handleController (int controller, int value, int channel);
    void handleModulationWheel (double value);
    void startNote (int note, int channel, double velocity);
    void stopNote (int note, int channel);
    void bendNotes (int channel);
    void setVibratoDepth (double depth);
    void setChannelTimbre (int channel, double value);
    void setStrikerHardness (double hardness, int channel);
    void retriggerFilterEnvelope();
    void releaseFilterEnvelope();

    float interpolateOutput (int channel, float sample);
    double hostTempo();
    void updateGateOrDelayTempo (double bpm, bool hostSync);
    void setPluckPosition (double position);
    void configureResonatorGrids();
    void configureDelay();

    // Coefficient pushes of the smoothed parameters.
    void applyLowShelf (double frequency, double gainDb);
    void applyMidPeak (double frequency, double gainDb);
    void applyHighShelf (double frequency, double gainDb);
    void applyResonance (double resonance);
    void applyDelayBpm (double bpm);
    void applyDelayFeedback (double feedback);
    void applyDelaySendLevel (double level);

    struct MessageThreadPoller : juce::Timer
    {
        explicit MessageThreadPoller (SkarnvelAudioProcessor& p) : owner (p) {}
        void timerCallback() override { owner.serviceMessageThreadRequests(); }
        SkarnvelAudioProcessor& owner;
    };

    MessageThreadPoller messageThreadPoller { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkarnvelAudioProcessor)
};
