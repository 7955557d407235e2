#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    constexpr double defaultTempo = 100.0;
    constexpr double lowestHostTempo = 40.0;
    constexpr double highestHostTempo = 999.0;
}

void SkarnvelAudioProcessor::updateLiveParameters()
{
    using P = ParameterIDs::Param;

    updateBarsAndSprings();

    if (excitationType == 1 && ! mpeEnabled)
        sawVoices.setTone (raw (P::sawtone) * 0.01);  // with MPE each voice follows controller 74
    else if (excitationType >= 2 && excitationType <= 4)
        setPluckPosition (raw (P::stringpluckpos) * 0.01);

    if (excitationType == 5)
        for (auto& striker : strikers.strikers)
            striker.jitterDepth = raw (P::randepth) * 0.01;

    if (vcfOn)
        vcf.cutoffTarget = raw (P::cutoff);  // the filter slews towards it

    const bool gateDelaySync = handover.integer (StateSlot::hostsyncon) == 1;
    const int strikeSync = handover.integer (StateSlot::strikehostsync);
    double bpm = defaultTempo;

    if ((excitationType == 5 || gdOn) && (gateDelaySync || strikeSync == 1))
        bpm = hostTempo();

    if (excitationType == 5)
        strikers.setRate (strikeSync != 0 ? bpm / 120.0 : (double) raw (P::strikerate));

    if (gdOn)
        updateGateOrDelayTempo (bpm, gateDelaySync);
}

double SkarnvelAudioProcessor::hostTempo()
{
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                // A host that reports a tiny (or no usable) tempo gets the default.
                if (*bpm >= lowestHostTempo && *bpm <= highestHostTempo)
                    return *bpm;

    return defaultTempo;
}

void SkarnvelAudioProcessor::updateGateOrDelayTempo (double, bool) {}
