#include "processor/SkarnvelAudioProcessor.h"

void SkarnvelAudioProcessor::prepareEngineObjects (bool) {}
void SkarnvelAudioProcessor::resetEngineObjects() {}
float SkarnvelAudioProcessor::interpolateOutput (int, float sample) { return sample * 0.5f; }
void SkarnvelAudioProcessor::restartGateLfos() {}
void SkarnvelAudioProcessor::applyLowShelf (double, double) {}
void SkarnvelAudioProcessor::applyMidPeak (double, double) {}
void SkarnvelAudioProcessor::applyHighShelf (double, double) {}
void SkarnvelAudioProcessor::applyResonance (double) {}
void SkarnvelAudioProcessor::applyDelayBpm (double) {}
void SkarnvelAudioProcessor::applyDelayFeedback (double) {}
void SkarnvelAudioProcessor::applyDelaySendLevel (double) {}
