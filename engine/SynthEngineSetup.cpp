#include "engine/SynthEngine.h"

#include <algorithm>

#include "engine/SmootherTable.h"

namespace
{
    bool isAcceptedRate (int rate)
    {
        return rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000;
    }
}

SynthEngine::SynthEngine (const StateMirror& settings, ControllerSink& controllerSink) noexcept
    : state (settings), sink (controllerSink)
{
}

bool SynthEngine::prepare (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Truncation toward zero; NaN and absurd rates are refused before the cast.
    const int rate = (sampleRate > 0.0 && sampleRate < 1.0e7) ? (int) sampleRate : 0;
    const bool is44k = rate == 44100 || rate == 88200;
    halfRate = rate == 88200 || rate == 96000;

    if (! isAcceptedRate (rate))
    {
        halted = true;
        return false;
    }

    halted = false;
    prepareEngineObjects (is44k);

    // The framework passes at least 1 when the host reports a block size; a
    // host that reports 0 is treated as 1.
    const int maximumBlock = std::max (1, maximumExpectedSamplesPerBlock);
    samplesPerBlock = (float) maximumBlock;
    setSmootherSteps (sampleRate);
    setSilenceFall (halfRate ? 2 : 1);

    // About 1/23 s of blocks (the editor polls 23 times a second) plus five.
    const int ringLength = std::min ((rate / 23) / maximumBlock + 5, MeterHistory::capacity - 1);
    for (auto& history : histories)
        history.setLength (ringLength);

    return true;
}

void SynthEngine::reset()
{
    resetEngineObjects();
    restartGateLfos();

    for (auto& history : histories)
        history.clear();

    currentPitchBend = 0.0;
    notesHeld = 0;
    soundActive = false;
    currentFadeGain = 1.0f;
    silenceLevel = 0.0;
    channelControlValues.fill (0.0);
    channelBends.fill (0.0);
    renderOnNextSample = true;
    silenceReached = false;
}

// Preparation and reset of the engine objects, and the coefficient pushes of
// the smoothed parameters.
void SynthEngine::prepareEngineObjects (bool is44k)
{
    const double modelRate = is44k ? 44100.0 : 48000.0;
    const double dt = 1.0 / modelRate;

    resonator.dt = dt;
    resonator.reset();
    stringVoices.prepare (modelRate);
    sawVoices.prepare (dt);
    strikers.prepare (is44k);

    eqHigh.prepare (dt);
    eqMid.prepare (dt);
    eqLow.prepare (dt);
    vcf.prepare (dt);

    driveStage.prepare (modelRate);  // runs at twice the model rate

    gateEnvelope.reset();
    gateLfo1.prepare (dt);
    gateLfo2.prepare (dt);
    tempoDelay.prepare (modelRate);

    interpolation.init();
}

void SynthEngine::resetEngineObjects()
{
    stringVoices.reset();
    sawVoices.reset();
    strikers.reset();
    resonator.reset();

    eqLow.reset();
    eqMid.reset();
    eqHigh.reset();
    vcf.reset();

    driveStage.reset();
    gateEnvelope.reset();
    tempoDelay.reset();

    for (auto& blocker : outputBlockers)
        blocker.reset();
    for (auto& limiter : limiters)
        limiter.reset();

    interpolation.clear();
}

void SynthEngine::restartGateLfos()
{
    // The second LFO starts "gatephase" degrees (0..90) ahead of the first.
    gateLfo1.setPhaseFraction (0.0);
    gateLfo2.setPhaseFraction (raw (InstrumentParameters::gatephase) / 360.0);
}

void SynthEngine::applyLowShelf (double frequency, double gainDb) { setLowShelf (eqLow, frequency, gainDb); }
void SynthEngine::applyMidPeak (double frequency, double gainDb) { setMidPeak (eqMid, frequency, gainDb); }
void SynthEngine::applyHighShelf (double frequency, double gainDb) { setHighShelf (eqHigh, frequency, gainDb); }
void SynthEngine::applyResonance (double resonance) { vcf.resonanceCoefficient = resonance * 0.0094; }
void SynthEngine::applyDelayBpm (double bpm) { tempoDelay.setBpm (bpm); }
void SynthEngine::applyDelayFeedback (double feedback) { tempoDelay.feedback = feedback * 0.01 * 0.75 + 0.05; }
void SynthEngine::applyDelaySendLevel (double level) { tempoDelay.sendLevel = level * 0.01 * 0.4 + 0.02; }
