#include "processor/SkarnvelAudioProcessor.h"

// Placeholder until the preset folder code lands: no folder, nothing to install.
bool SkarnvelAudioProcessor::findPresetsFolder() { return true; }
void SkarnvelAudioProcessor::installFactoryPresets() {}
