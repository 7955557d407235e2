#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>

// Configuration of the model from the parameters (raw values) and the
// settings (through the state mirror).
namespace
{
    double clampedUnit (double value)
    {
        return std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : 0.0;
    }
}

void SynthEngine::configureModel()
{
    using P = InstrumentParameters::Param;

    snapSmoothers();

    configureResonatorGrids();
    updateBarsAndSprings();
    resonator.finishSpringWalks();  // a rebuild starts from rest: nothing to walk

    // Excitation type and the string voices' mode.
    currentExcitationType = state.integer (StateSlot::etype);
    const bool bowed = currentExcitationType == 3;
    stringVoices.bowed = bowed;
    stringVoices.pitchedBar = currentExcitationType == 4;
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
    vcf.envelope.attacking = vcf.envelope.decaying = vcf.envelope.releasing = false;
    vcf.envelope.level = 0.0;
    vcf.cutoffTarget = raw (P::cutoff);
    applyResonance (raw (P::resonance));
    readFilterEnvelopeSettings();
    vcf.wahEnabled = wahOn;

    configureDelay();
    restartGateLfos();

    // MPE is always polyphonic, whatever "polyon" says.
    mpeEnabled = state.isOn (StateSlot::mpemode);
    sawVoices.mpe = mpeEnabled;
    if (mpeEnabled)
        sawVoices.poly = true;
    stringVoices.mpe = mpeEnabled;
    for (auto& voice : stringVoices.voices)
        voice.mpe = mpeEnabled;
    strikers.mpe = mpeEnabled;
}

void SynthEngine::setPluckPosition (double position)
{
    const double clamped = clampedUnit (position);
    for (auto& voice : stringVoices.voices)
        voice.pluckPosition = clamped;
}

// Grid sizes, read-out points, spring positions and switches: they change
// the resonator's grids, so only a rebuild (followed by a reset) sets them.
void SynthEngine::configureResonatorGrids()
{
    using namespace InstrumentParameters;

    for (int bar = 0; bar < numBars; ++bar)
        resonator.setBarRigidity (bar, state.real (StateSlot::barStiffness (bar)), raw (barSustain (bar)), raw (barTone (bar)));

    for (int spring = 0; spring < numSprings; ++spring)
        resonator.setSpringPositions (spring, state.real (StateSlot::springPos1 (spring)),
                                      state.real (StateSlot::springPos2 (spring)));

    for (int spring = 0; spring < numSprings; ++spring)
        resonator.setSpringOn (spring, state.isOn (StateSlot::springOn (spring)));
}

// The resonator terms that parameters alone set; cheap enough for every block.
void SynthEngine::updateBarsAndSprings()
{
    using namespace InstrumentParameters;

    resonator.setInputBar ((int) raw (inputbar));
    resonator.setInputMovement (raw (inputmov));

    for (int bar = 0; bar < numBars; ++bar)
    {
        resonator.setBarDecay (bar, raw (barSustain (bar)), raw (barTone (bar)));
        resonator.bars[(size_t) bar].mass = raw (barMass (bar));
    }

    // "stiffness" and "nonlinear" scale all ten springs.
    const double stiffness = raw (Param::stiffness);
    const double nonlinear = raw (Param::nonlinear);

    for (int spring = 0; spring < numSprings; ++spring)
    {
        resonator.moveSpringLinearTerms (spring, raw (springFrequency (spring)), stiffness, raw (springDecay (spring)));
        resonator.walkSpringNonlinearity (spring, raw (springNonlinearity (spring)), nonlinear);
    }
}

void SynthEngine::configureDelay()
{
    using P = InstrumentParameters::Param;

    // The tempo is set also under host sync; the per-block update then replaces it.
    tempoDelay.setNoteDivision ((int) raw (P::delaynote));
    tempoDelay.setBpm (raw (P::delaybpm));
    applyDelayFeedback (raw (P::delayfeedback));
    applyDelaySendLevel (raw (P::delaylevel));
}
