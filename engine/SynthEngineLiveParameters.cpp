#include "engine/SynthEngine.h"

#include "engine/SmootherTable.h"

namespace
{
    constexpr double defaultTempo = 100.0;
    constexpr double lowestHostTempo = 40.0;
    constexpr double highestHostTempo = 999.0;

    double usableTempo (std::optional<double> hostBpm)
    {
        // A host that reports a tiny (or no usable) tempo gets the default.
        if (hostBpm && *hostBpm >= lowestHostTempo && *hostBpm <= highestHostTempo)
            return *hostBpm;

        return defaultTempo;
    }
}

void SynthEngine::updateLiveParameters (std::optional<double> hostBpm)
{
    using P = InstrumentParameters::Param;

    updateBarsAndSprings();
    applyExcitationParameters();

    if (currentExcitationType == 5)
        for (auto& striker : strikers.strikers)
            striker.jitterDepth = raw (P::randepth) * 0.01;

    applyCutoff();

    const bool gateDelaySync = state.integer (StateSlot::hostsyncon) == 1;
    const int strikeSync = state.integer (StateSlot::strikehostsync);
    double bpm = defaultTempo;

    if ((currentExcitationType == 5 || gdOn) && (gateDelaySync || strikeSync == 1))
        bpm = usableTempo (hostBpm);

    if (currentExcitationType == 5)
        strikers.setRate (strikeSync != 0 ? bpm / 120.0 : (double) raw (P::strikerate));

    if (gdOn)
        updateGateOrDelayTempo (bpm, gateDelaySync);
}

void SynthEngine::applyExcitationParameters()
{
    using P = InstrumentParameters::Param;

    if (currentExcitationType == 1 && ! mpeEnabled)
        sawVoices.setTone (raw (P::sawtone) * 0.01);  // with MPE each voice follows controller 74
    else if (currentExcitationType >= 2 && currentExcitationType <= 4)
        setPluckPosition (raw (P::stringpluckpos) * 0.01);
}

void SynthEngine::applyCutoff()
{
    if (vcfOn)
        vcf.cutoffTarget = raw (InstrumentParameters::cutoff);  // the filter slews towards it
}

void SynthEngine::applyControlledParameter (Param p)
{
    // What the per-block update would bring, from the controller's own
    // sample on. The direct gains need nothing: their smoothers read the
    // parameters every sample.
    switch (p)
    {
        case Param::cutoff:
            applyCutoff();
            break;
        case Param::sawtone:
        case Param::stringpluckpos:
            applyExcitationParameters();
            break;
        case Param::strikerate:
            // Under host sync the tempo sets the rate instead.
            if (currentExcitationType == 5 && state.integer (StateSlot::strikehostsync) == 0)
                strikers.setRate ((double) raw (p));
            break;
        case Param::stiffness:
        case Param::nonlinear:
            updateBarsAndSprings();
            break;
        default:
            break;
    }
}

void SynthEngine::updateGateOrDelayTempo (double bpm, bool hostSync)
{
    using P = InstrumentParameters::Param;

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
