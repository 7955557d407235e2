#include "processor/SkarnvelAudioProcessor.h"

// What MIDI events do to the excitation of the current type.
void SkarnvelAudioProcessor::startNote (int, int, double) {}
void SkarnvelAudioProcessor::stopNote (int, int) {}
void SkarnvelAudioProcessor::bendNotes (int) {}
void SkarnvelAudioProcessor::setVibratoDepth (double) {}
void SkarnvelAudioProcessor::setChannelTimbre (int channel, double value)
{
    if (channel >= 1 && channel <= 16)
        channelControlValues[(size_t) channel] = value;
}
void SkarnvelAudioProcessor::setStrikerHardness (double, int) {}
void SkarnvelAudioProcessor::retriggerFilterEnvelope() {}
void SkarnvelAudioProcessor::releaseFilterEnvelope() {}
