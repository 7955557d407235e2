/*
 * Routes note, bend, vibrato and timbre requests from the MIDI handlers to the voice pool that
 * excitationType selects at that moment. Parameters that shape a note are read when it starts, and
 * in MPE mode the note also takes the value last stored for its channel. The filter envelope
 * methods at the end do not depend on the excitation type.
 */
#include "processor/SkarnvelAudioProcessor.h"

// What MIDI events do to the excitation of the current type: 1 sawtooth
// voices, 2 to 4 the string and bar voices, 5 the strikers; any other value
// plays nothing.
namespace
{
    bool isStringType (int type) { return type >= 2 && type <= 4; }

    double channelValue (const std::array<double, 17>& values, int channel)
    {
        // MIDI channels 1 to 16 index the array directly, which is why it has 17 entries; any
        // other channel reads as 0.
        return channel >= 1 && channel <= 16 ? values[(size_t) channel] : 0.0;
    }
}

void SkarnvelAudioProcessor::startNote (int note, int channel, double velocity)
{
    using P = ParameterIDs::Param;
    const double perChannel = channelValue (channelControlValues, channel);

    if (excitationType == 1)
    {
        // All voices get the settings before noteOn, so it does not matter which of them the pool
        // picks.
        for (auto& voice : sawVoices.voices)
        {
            voice.attackTime = raw (P::sawattack);
            voice.decayTime = raw (P::sawdecay);
            voice.releaseTime = raw (P::sawrelease);
            voice.glideTime = raw (P::sawporta) * 0.001;
        }

        if (mpeEnabled)
        {
            sawVoices.noteOn (note, channel, velocity, perChannel);
        }
        else
        {
            // The new note starts where the wheel stands (gliding in mono).
            sawVoices.noteOn (note, 0, velocity, 0.0);
            // Must follow noteOn, so that the bend reaches the new note; the last argument is true
            // only here, while bendNotes passes false for a moving wheel.
            sawVoices.pitchBend (pitchBend, channel, true);
        }
    }
    else if (isStringType (excitationType))
    {
        stringVoices.noteOn (note, channel, velocity, perChannel, raw (P::stringsustain), raw (P::stringtone),
                             raw (P::stringinharm), raw (P::stringchorus));
        if (! mpeEnabled)
            stringVoices.pitchBend (pitchBend, channel);
    }
    else if (excitationType == 5)
    {
        // In MPE mode the stored channel value replaces velocity, inverted as in setChannelTimbre:
        // 0.25 gives 0.75.
        strikers.noteOn (note, channel, mpeEnabled ? 1.0 - perChannel : velocity);
    }
}

void SkarnvelAudioProcessor::stopNote (int note, int channel)
{
    if (excitationType == 1)
        sawVoices.noteOff (note, channel);
    else if (isStringType (excitationType))
        stringVoices.noteOff (note, channel);
    else if (excitationType == 5)
        strikers.noteOff (note);
}

void SkarnvelAudioProcessor::bendNotes (int channel)
{
    // The strikers have no pitch bend, so type 5 falls through and nothing happens.
    if (excitationType == 1)
        sawVoices.pitchBend (pitchBend, channel, false);
    else if (isStringType (excitationType))
        stringVoices.pitchBend (pitchBend, channel);
}

void SkarnvelAudioProcessor::setVibratoDepth (double depth)
{
    if (excitationType == 1)
        sawVoices.setVibratoDepth (depth);
    else if (isStringType (excitationType))
        stringVoices.setVibratoDepth (depth);
}

void SkarnvelAudioProcessor::setChannelTimbre (int channel, double value)
{
    if (excitationType == 1)
        sawVoices.setTimbre (channel, value);
    else if (isStringType (excitationType))
    {
        if (stringVoices.mpe)
            stringVoices.setTimbre (channel, value);
    }
    else if (excitationType == 5)
        strikers.setHardness (1.0 - value, channel);

    // The next note-on on this channel starts from it, voice found or not.
    if (channel >= 1 && channel <= 16)
        channelControlValues[(size_t) channel] = value;
}

void SkarnvelAudioProcessor::setStrikerHardness (double hardness, int channel)
{
    // No type check here: handleModulationWheel tests for type 5 before it calls, and passes
    // channel 0.
    strikers.setHardness (hardness, channel);
}

void SkarnvelAudioProcessor::retriggerFilterEnvelope()
{
    using P = ParameterIDs::Param;
    // The times are copied at each retrigger, before the envelope starts, so an edit is heard from
    // the next note. That includes the release time, which releaseFilterEnvelope does not read
    // again.
    vcf.envelopeSettings.attackTime = raw (P::filterattack);
    vcf.envelopeSettings.decayTime = raw (P::filterdecay);
    vcf.envelopeSettings.sustainLevel = raw (P::filtersustain);
    vcf.envelopeSettings.releaseTime = raw (P::filterrelease);
    vcf.startEnvelope();
}

void SkarnvelAudioProcessor::releaseFilterEnvelope()
{
    vcf.releaseEnvelope();
}
