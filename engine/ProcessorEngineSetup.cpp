/*
 * Gives the engine objects a common model rate, either as a frequency or as its time step dt, and
 * returns their running state to rest through reset. The gate LFO phases are kept apart from that:
 * resetEngineObjects leaves them alone, and updateModelFromState restarts them on a rebuild. The
 * one-line methods at the end scale parameter values into what the EQ, filter and delay take.
 */
#include "engine/ProcessorSmootherTable.h"
#include "processor/SkarnvelAudioProcessor.h"

// Preparation and reset of the engine objects, and the coefficient pushes of
// the smoothed parameters.
void SkarnvelAudioProcessor::prepareEngineObjects (bool is44k)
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

    for (auto& filter : interpolationFilters)
        filter.init();
}

void SkarnvelAudioProcessor::resetEngineObjects()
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

    for (auto& limiter : limiters)
        limiter.reset();

    for (auto& filter : interpolationFilters)
        filter.clear();
}

float SkarnvelAudioProcessor::interpolateOutput (int channel, float sample)
{
    // The channel indexes the filters unchecked, so the caller must pass a valid one.
    return interpolationFilters[(size_t) channel].processSample (sample);
}

void SkarnvelAudioProcessor::restartGateLfos()
{
    // The second LFO starts "gatephase" degrees (0..90) ahead of the first.
    gateLfo1.setPhaseFraction (0.0);
    // 90 degrees gives 90 / 360 = 0.25 of a cycle.
    gateLfo2.setPhaseFraction (raw (ParameterIDs::gatephase) / 360.0);
}

void SkarnvelAudioProcessor::applyLowShelf (double frequency, double gainDb) { setLowShelf (eqLow, frequency, gainDb); }
void SkarnvelAudioProcessor::applyMidPeak (double frequency, double gainDb) { setMidPeak (eqMid, frequency, gainDb); }
void SkarnvelAudioProcessor::applyHighShelf (double frequency, double gainDb) { setHighShelf (eqHigh, frequency, gainDb); }
// updateModelFromState uses the same 0.0094; change both together, or a rebuild and a push would
// disagree.
void SkarnvelAudioProcessor::applyResonance (double resonance) { vcf.resonanceCoefficient = resonance * 0.0094; }
void SkarnvelAudioProcessor::applyDelayBpm (double bpm) { tempoDelay.setBpm (bpm); }
// 0..100 maps to 0.05..0.80; 50 gives 0.5 x 0.75 + 0.05 = 0.425.
void SkarnvelAudioProcessor::applyDelayFeedback (double feedback) { tempoDelay.feedback = feedback * 0.01 * 0.75 + 0.05; }
// 0..100 maps to 0.02..0.42, so level 0 still sends a little.
void SkarnvelAudioProcessor::applyDelaySendLevel (double level) { tempoDelay.sendLevel = level * 0.01 * 0.4 + 0.02; }
