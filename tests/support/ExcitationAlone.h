#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// Every bar's gain at 0 and channel 0's driver gain at `driverGain` (0..1,
// squared in the mix): channel 0 then carries the excitation alone, through
// the filters and effects that are on, without the resonator.
inline void hearExcitationAlone (juce::AudioProcessor& processor, float driverGain)
{
    auto& parameters = processor.getParameters();
    for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
        parameters[ParameterIDs::barGain (bar)]->setValueNotifyingHost (0.0f);
    parameters[ParameterIDs::drivergain1]->setValueNotifyingHost (driverGain);
}

// The EQ, the filter and the gate and delay off in a state block: the
// excitation reaches the outputs as it is played.
inline void switchOffEffects (juce::XmlElement& state)
{
    state.setAttribute ("eqon", 0);
    state.setAttribute ("vcfon", 0);
    state.setAttribute ("gdon", 0);
}
