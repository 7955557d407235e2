#include "processor/SkarnvelAudioProcessor.h"

// Preparation and reset of the engine objects, and the coefficient pushes of
// the smoothed parameters.
void SkarnvelAudioProcessor::prepareEngineObjects (bool is44k)
{
    const double modelRate = is44k ? 44100.0 : 48000.0;
    const double dt = 1.0 / modelRate;

    stringVoices.prepare (modelRate);
    sawVoices.prepare (dt);
    strikers.prepare (is44k);

    eqHigh.prepare (dt);
    eqMid.prepare (dt);
    eqLow.prepare (dt);
    vcf.prepare (dt);

    for (auto& filter : interpolationFilters)
        filter.init();
}

void SkarnvelAudioProcessor::resetEngineObjects()
{
    stringVoices.reset();
    sawVoices.reset();
    strikers.reset();

    eqLow.reset();
    eqMid.reset();
    eqHigh.reset();
    vcf.reset();

    for (auto& filter : interpolationFilters)
        filter.clear();
}

float SkarnvelAudioProcessor::interpolateOutput (int channel, float sample)
{
    return interpolationFilters[(size_t) channel].processSample (sample);
}

void SkarnvelAudioProcessor::restartGateLfos() {}

void SkarnvelAudioProcessor::applyLowShelf (double frequency, double gainDb) { setLowShelf (eqLow, frequency, gainDb); }
void SkarnvelAudioProcessor::applyMidPeak (double frequency, double gainDb) { setMidPeak (eqMid, frequency, gainDb); }
void SkarnvelAudioProcessor::applyHighShelf (double frequency, double gainDb) { setHighShelf (eqHigh, frequency, gainDb); }
void SkarnvelAudioProcessor::applyResonance (double resonance) { vcf.resonanceCoefficient = resonance * 0.0094; }
void SkarnvelAudioProcessor::applyDelayBpm (double) {}
void SkarnvelAudioProcessor::applyDelayFeedback (double) {}
void SkarnvelAudioProcessor::applyDelaySendLevel (double) {}
