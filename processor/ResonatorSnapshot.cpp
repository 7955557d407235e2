#include "processor/SkarnvelAudioProcessor.h"

// Stand-ins until the snapshot, restore and randomise of the resonator land:
// they keep the call points and the rebuild request that both operations make.
void SkarnvelAudioProcessor::storeResonatorSnapshot() {}

void SkarnvelAudioProcessor::restoreResonator()
{
    handover.forceRebuild();
}

void SkarnvelAudioProcessor::randomiseResonator (bool, bool, bool, bool, bool)
{
    handover.forceRebuild();
}
