#include "engine/ProcessorSmootherTable.h"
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
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm())
                // A host that reports a tiny (or no usable) tempo gets the default.
                if (*bpm >= lowestHostTempo && *bpm <= highestHostTempo)
                    return *bpm;

    return defaultTempo;
}

void SkarnvelAudioProcessor::updateGateOrDelayTempo (double bpm, bool hostSync)
{
    using P = ParameterIDs::Param;

    if (gateDelayType == 2)
    {
        // "gatelfo1host" 1..4 gives 1..4 Hz at 120 bpm; "gatelfo2" is a ratio
        // to the first LFO's rate, in and out of host sync.
        const float firstRate = hostSync ? (float) bpm * raw (P::gatelfo1host) / 120.0f : raw (P::gatelfo1);
        gateLfo1.setRate (firstRate);
        gateLfo2.setRate ((double) (raw (P::gatelfo2) * firstRate));
        gateEnvelope.threshold = raw (P::gatethreshold);
        return;
    }

    tempoDelay.setNoteDivision ((int) raw (P::delaynote));

    if (hostSync)
    {
        // The smoother starts from the host tempo, so it does not push its own.
        tempoDelay.setBpm (bpm);
        smoothers[SmootherTable::delayBpm].snapTo ((float) bpm);
    }
}
