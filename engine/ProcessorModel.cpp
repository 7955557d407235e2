/*
 * Rebuilds the model's configuration in one pass, copying parameters and state switches into the
 * engine objects and the processor's own flags. The MIDI handlers then branch on those flags, so a
 * changed switch takes effect at the next rebuild. Sawtooth voices, the filter envelope and the
 * gate LFOs start afresh each time.
 */
#include "processor/SkarnvelAudioProcessor.h"

// Configuration of the model from the parameters (raw values) and the state
// properties (through the hand-over's mirror of the tree).
namespace
{
    double clampedUnit (double value)
    {
        // NaN and infinities become 0 before the clamp; a finite 1.7 becomes 1.0.
        return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    }
}

void SkarnvelAudioProcessor::updateModelFromState()
{
    using P = ParameterIDs::Param;
    const auto& state = handover;

    snapSmoothers();

    configureResonatorGrids();
    updateBarsAndSprings();

    // Excitation type and the string voices' mode.
    excitationType = state.integer (StateSlot::etype);
    const bool bowed = excitationType == 3;
    stringVoices.bowed = bowed;
    stringVoices.pitchedBar = excitationType == 4;
    // The mode is held by the pool and by each voice, so both copies must be set together.
    for (auto& voice : stringVoices.voices)
        voice.bowed = bowed;

    setPluckPosition (raw (P::stringpluckpos) * 0.01);

    // A rebuild silences and resets the sawtooth voices.
    sawVoices.poly = state.isOn (StateSlot::polyon);
    sawVoices.reset();
    sawVoices.setTone (raw (P::sawtone) * 0.01);

    eqOn = state.isOn (StateSlot::eqon);
    vcfOn = state.isOn (StateSlot::vcfon);
    wahOn = state.isOn (StateSlot::wahon);
    gateDelayType = state.integer (StateSlot::gdtype);
    gdOn = state.isOn (StateSlot::gdon);

    setLowShelf (eqLow, raw (P::eqlowfreq), raw (P::eqlowgain));
    setMidPeak (eqMid, raw (P::eqmidfreq), raw (P::eqmidgain));
    setHighShelf (eqHigh, raw (P::eqhighfreq), raw (P::eqhighgain));

    vcf.envelopeOn = state.isOn (StateSlot::cutoffenvon);
    // The envelope is left idle at level 0, even if notes are held; the next note-on starts it
    // again.
    vcf.envelope.attacking = vcf.envelope.decaying = vcf.envelope.releasing = false;
    vcf.envelope.level = 0.0;
    vcf.cutoffTarget = raw (P::cutoff);
    vcf.resonanceCoefficient = raw (P::resonance) * 0.0094;
    vcf.envelopeSettings.attackTime = raw (P::filterattack);
    vcf.envelopeSettings.decayTime = raw (P::filterdecay);
    vcf.envelopeSettings.sustainLevel = raw (P::filtersustain);
    vcf.envelopeSettings.releaseTime = raw (P::filterrelease);
    vcf.wahEnabled = wahOn;

    configureDelay();
    restartGateLfos();

    // MPE is always polyphonic, whatever "polyon" says.
    mpeEnabled = state.isOn (StateSlot::mpemode);
    sawVoices.mpe = mpeEnabled;
    // Has to come after poly is read from "polyon" above, or that setting would overwrite it.
    if (mpeEnabled)
        sawVoices.poly = true;
    stringVoices.mpe = mpeEnabled;
    for (auto& voice : stringVoices.voices)
        voice.mpe = mpeEnabled;
    strikers.mpe = mpeEnabled;
}

void SkarnvelAudioProcessor::setPluckPosition (double position)
{
    // Clamped once here, so every caller may pass a scaled raw value: 25 x 0.01 arrives as 0.25.
    const double clamped = clampedUnit (position);
    for (auto& voice : stringVoices.voices)
        voice.pluckPosition = clamped;
}

void SkarnvelAudioProcessor::configureResonatorGrids() {}
void SkarnvelAudioProcessor::updateBarsAndSprings() {}
void SkarnvelAudioProcessor::configureDelay() {}
