#include "processor/SkarnvelAudioProcessor.h"

void SkarnvelAudioProcessor::updateLiveParameters()
{
    updateBarsAndSprings();
}

double SkarnvelAudioProcessor::hostTempo()
{
    return 100.0;
}
