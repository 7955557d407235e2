#include "processor/SkarnvelAudioProcessor.h"

void SkarnvelAudioProcessor::updateModelFromState()
{
    snapSmoothers();

    excitationType = handover.integer (StateSlot::etype);
    eqOn = handover.isOn (StateSlot::eqon);
    vcfOn = handover.isOn (StateSlot::vcfon);
    wahOn = handover.isOn (StateSlot::wahon);
    gateDelayType = handover.integer (StateSlot::gdtype);
    gdOn = handover.isOn (StateSlot::gdon);
    mpeEnabled = handover.isOn (StateSlot::mpemode);

    updateBarsAndSprings();
}

void SkarnvelAudioProcessor::updateBarsAndSprings() {}
