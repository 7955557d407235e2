#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/ControllerSink.h"
#include "engine/dsp/DriveStage.h"
#include "engine/EngineMeters.h"
#include "engine/dsp/GateEnvelope.h"
#include "engine/InstrumentParameters.h"
#include "engine/dsp/InterpolationBank.h"
#include "engine/dsp/LadderVCF.h"
#include "engine/dsp/LookaheadLimiter.h"
#include "engine/dsp/MeterHistory.h"
#include "engine/MidiEvent.h"
#include "engine/dsp/ParamSmoother.h"
#include "engine/dsp/PeakSection.h"
#include "engine/resonator/Resonator.h"
#include "engine/voices/SawVoicePool.h"
#include "engine/dsp/ShelfSection.h"
#include "engine/dsp/SineLFO.h"
#include "engine/StateMirror.h"
#include "engine/voices/StrikerBank.h"
#include "engine/voices/StringVoicePool.h"
#include "engine/dsp/TempoDelay.h"

// The whole instrument: excitation (sawtooth voices, string and bar voices,
// strikers), EQ, VCF, drive, gate or delay, the resonator, the four-channel
// mix and its limiters, at the model rate (44.1 or 48 kHz) with the
// interpolation up to a doubled host rate. It reads the parameters and the
// settings through the plain views it is given and never writes them; what
// controllers ask of the outside goes to its ControllerSink.
//
// Threads: everything here runs on the audio thread, or while audio is
// stopped (prepare, configureModel after a state restore). Nothing allocates
// after construction.
class SynthEngine
{
public:
    static constexpr int numSmoothers = 22;
    static constexpr int numMeterHistories = 11;
    static constexpr int numOutputs = 4;

    using Param = InstrumentParameters::Param;
    // Each parameter's current value in its own units, written by whoever owns
    // the parameters.
    using ParameterValues = std::array<const std::atomic<float>*, InstrumentParameters::numParameters>;
    using OutputChannels = std::array<float*, numOutputs>;

    SynthEngine (const StateMirror& settings, ControllerSink& controllerSink) noexcept;

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    // Before anything else: where the parameter values are read from.
    void bindParameters (const ParameterValues& values) noexcept { parameters = values; }

    // ---- Preparation and reset ----------------------------------------------------
    // Accepts 44.1, 48, 88.2 and 96 kHz (the last two at half rate); any other
    // rate halts the engine and returns false, leaving the previous preparation.
    bool prepare (double sampleRate, int maximumExpectedSamplesPerBlock);
    // Clears the signal state, the notes, the meters and the fade.
    void reset();
    // The whole model from the parameters and the settings: excitation type,
    // switches, grids, coefficients; the smoothers jump to their parameters.
    // A reset should follow, as the grids may have changed.
    void configureModel();
    // Puts both gate LFOs back to their start phases.
    void restartGateLfos();

    // ---- Once per block -----------------------------------------------------------
    // The event acts at once, between the samples rendered so far and the
    // next; the caller renders up to its sample offset first.
    void handleMidiEvent (const MidiEvent& event);
    // The parameters that need more than a smoother, read once per block.
    // `hostBpm`: the host's tempo, or none when it reports none.
    void updateLiveParameters (std::optional<double> hostBpm);
    // Renders `numSamples` host samples into the channels from their sample
    // `startSample` on (a null channel is skipped); a block is rendered in
    // segments between its events, with the same meters. While `fadingOut`
    // the output fades to silence over about 76 ms; the fade stays where it
    // is until reset. When the model blows up (a non-finite or runaway level
    // before the limiters) the frame is written as zero and the model starts
    // again from rest: silence until the next note, which plays as usual.
    // Halted (a refused rate), it writes zeros.
    void renderSamples (const OutputChannels& channels, int startSample, int numSamples, bool fadingOut, FrameMeters& meters);
    // Feeds the block's meters into the histories. (The silence detector runs
    // per frame; when it fires, the engine resets itself at that frame and
    // the block's meters say so.)
    MeterReadings finishBlockMeters (const FrameMeters& meters);

    // ---- State ------------------------------------------------------------------------
    bool isHalted() const noexcept { return halted; }
    bool isHalfRate() const noexcept { return halfRate; }
    bool isSoundActive() const noexcept { return soundActive; }
    // 1 at rest; falls while a fade runs and passes below 0 when it is done.
    float fadeGain() const noexcept { return currentFadeGain; }
    int excitationType() const noexcept { return currentExcitationType; }
    bool isMpe() const noexcept { return mpeEnabled; }
    int heldNotes() const noexcept { return notesHeld; }
    double pitchBend() const noexcept { return currentPitchBend; }
    double channelControlValue (int channel) const noexcept { return channelControlValues[(std::size_t) channel]; }
    float silenceEnvelope() const noexcept { return (float) silenceLevel; }
    float maximumBlockSize() const noexcept { return samplesPerBlock; }
    // Half rate: whether the next host sample renders a model frame.
    bool rendersOnNextSample() const noexcept { return renderOnNextSample; }
    const std::array<ParamSmoother, numSmoothers>& parameterSmoothers() const noexcept { return smoothers; }
    const std::array<MeterHistory, numMeterHistories>& meterHistories() const noexcept { return histories; }

    float raw (Param p) const noexcept { return parameters[(std::size_t) p]->load (std::memory_order_relaxed); }

    // ---- A step of a block, for tests ------------------------------------------------------
    // The per-host-sample smoothers and their coefficient pushes.
    void tickParameterSmoothers();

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
    // Where the signal leaves the model, before the limiters: the direct
    // excitation (a bowed string's bow holds it off centre) carries DC that
    // the resonator's own blockers never see. The pole sits near 5 Hz, so the
    // lowest note's fundamental keeps its level.
    static constexpr double outputBlockerPole = 0.9993;
    std::array<DcBlocker, numOutputs> outputBlockers { DcBlocker { outputBlockerPole }, DcBlocker { outputBlockerPole },
                                                       DcBlocker { outputBlockerPole }, DcBlocker { outputBlockerPole } };
    InterpolationBank interpolation;

private:
    // One model frame into `out`.
    void renderFrame (FrameMeters& meters, float (&out)[numOutputs]);
    // After a blow-up: everything back to rest, the notes gone, the block's
    // meters restarted and marked.
    void recoverFromBlowUp (FrameMeters& meters);
    // The resonator terms that parameters alone set.
    void updateBarsAndSprings();

    void prepareEngineObjects (bool is44k);
    void setSilenceFall (int hostSamplesPerFrame);
    // One frame's loudest level into the silence detector; true once it
    // counts as silent.
    bool followSilence (float loudest) noexcept;
    void resetEngineObjects();
    void setSmootherSteps (double sampleRate);
    void snapSmoothers();
    bool tickSmoother (int index);
    void tickRenderSmoothers();

    // MIDI events, and what they do to the current excitation.
    void handleNoteOn (int note, int channel, double velocity);
    void handleNoteOff (int note, int channel);
    void handlePitchBend (int value, int channel);
    void handleChannelPressure (int value);
    void handleController (int controller, int value, int channel);
    void handleModulationWheel (double value);
    void startNote (int note, int channel, double velocity);
    void stopNote (int note, int channel);
    // MIDI panic: every note of every type released (All Notes Off), or
    // silenced at once with every tail (All Sound Off).
    void releaseAllNotes();
    void silenceAllSound();
    void bendNotes (int channel);
    void setVibratoDepth (double depth);
    void setChannelTimbre (int channel, double value);
    void setStrikerHardness (double hardness, int channel);
    void retriggerFilterEnvelope();
    void releaseFilterEnvelope();
    // The filter envelope's times and level from their parameters.
    void readFilterEnvelopeSettings();

    void updateGateOrDelayTempo (double bpm, bool hostSync);
    void applyExcitationParameters();
    void applyCutoff();
    // A parameter a controller has just written, into the engine at once.
    void applyControlledParameter (Param p);
    void writeControlledParameter (Param p, float normalisedValue);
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

    const StateMirror& state;
    ControllerSink& sink;
    ParameterValues parameters {};

    std::array<ParamSmoother, numSmoothers> smoothers {};
    std::array<MeterHistory, numMeterHistories> histories {};

    // Model frames rendered since construction: the time at which notes
    // start, whatever blocks the host renders them in.
    std::int64_t modelFrame = 0;
    double currentPitchBend = 0.0;
    std::array<double, 17> channelControlValues {};
    std::array<double, 17> channelBends {};  // the last bend of each channel, index = MIDI channel
    float currentFadeGain = 1.0f;
    double silenceLevel = 0.0;
    double silenceFallPerFrame = 1.0;
    float samplesPerBlock = 0.0f;
    int notesHeld = 0;
    int currentExcitationType = 4;
    int gateDelayType = 1;
    bool halted = true;    // no accepted rate yet: nothing plays until a preparation accepts one
    bool blownUp = false;  // set by the frame that trips the guard
    bool soundActive = false;
    bool halfRate = false;
    bool mpeEnabled = false;
    bool gdOn = false, eqOn = true, vcfOn = false, wahOn = false;
    bool renderOnNextSample = true;
    bool silenceReached = false;
};
