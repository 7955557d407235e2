#include "engine/SynthEngine.h"

// What MIDI events do to the excitation of the current type: 1 sawtooth
// voices, 2 to 4 the string and bar voices, 5 the strikers; any other value
// plays nothing.
namespace
{
    bool isStringType (int type) { return type >= 2 && type <= 4; }

    double channelValue (const std::array<double, 17>& values, int channel)
    {
        return channel >= 1 && channel <= 16 ? values[(size_t) channel] : 0.0;
    }
}

void SynthEngine::startNote (int note, int channel, double velocity)
{
    using P = InstrumentParameters::Param;
    const double perChannel = channelValue (channelControlValues, channel);

    if (currentExcitationType == 1)
    {
        for (auto& voice : sawVoices.voices)
        {
            voice.attackTime = raw (P::sawattack);
            voice.decayTime = raw (P::sawdecay);
            voice.releaseTime = raw (P::sawrelease);
            voice.glideTime = raw (P::sawporta) * 0.001;
        }

        if (mpeEnabled)
        {
            // The note starts at its channel's bend and timbre.
            sawVoices.noteOn (note, channel, velocity, perChannel);
            sawVoices.pitchBend (channelValue (channelBends, channel), channel, false);
        }
        else
        {
            // The new note starts where the wheel stands (gliding in mono).
            sawVoices.noteOn (note, 0, velocity, 0.0);
            sawVoices.pitchBend (currentPitchBend, channel, true);
        }
    }
    else if (isStringType (currentExcitationType))
    {
        stringVoices.noteOn (note, channel, velocity, perChannel, raw (P::stringsustain), raw (P::stringtone),
                             raw (P::stringinharm), raw (P::stringchorus));
        stringVoices.pitchBend (mpeEnabled ? channelValue (channelBends, channel) : currentPitchBend, channel);
    }
    else if (currentExcitationType == 5)
    {
        strikers.noteOn (note, channel, mpeEnabled ? 1.0 - perChannel : velocity);
    }
}

void SynthEngine::stopNote (int note, int channel)
{
    if (currentExcitationType == 1)
        sawVoices.noteOff (note, channel);
    else if (isStringType (currentExcitationType))
        stringVoices.noteOff (note, channel);
    else if (currentExcitationType == 5)
        strikers.noteOff (note);
}

// Whatever the type and the channel: a host's panic button sends these on
// every channel, an MPE controller on its manager channel.
void SynthEngine::releaseAllNotes()
{
    sawVoices.releaseAll();
    stringVoices.releaseAll();
    strikers.releaseAll();

    notesHeld = 0;
    if (vcfOn)
        releaseFilterEnvelope();
}

void SynthEngine::silenceAllSound()
{
    // The voices and every tail after them (filters, delay, resonator,
    // limiters) go quiet from this sample on; settings, controllers and the
    // fade stay. The silence detector then rests the instrument.
    resetEngineObjects();
    notesHeld = 0;
}

void SynthEngine::bendNotes (int channel)
{
    if (currentExcitationType == 1)
        sawVoices.pitchBend (currentPitchBend, channel, false);
    else if (isStringType (currentExcitationType))
        stringVoices.pitchBend (currentPitchBend, channel);
}

void SynthEngine::setVibratoDepth (double depth)
{
    if (currentExcitationType == 1)
        sawVoices.setVibratoDepth (depth);
    else if (isStringType (currentExcitationType))
        stringVoices.setVibratoDepth (depth);
}

void SynthEngine::setChannelTimbre (int channel, double value)
{
    if (currentExcitationType == 1)
        sawVoices.setTimbre (channel, value);
    else if (isStringType (currentExcitationType))
    {
        if (stringVoices.mpe)
            stringVoices.setTimbre (channel, value);
    }
    else if (currentExcitationType == 5)
        strikers.setHardness (1.0 - value, channel);

    // The next note-on on this channel starts from it, voice found or not.
    if (channel >= 1 && channel <= 16)
        channelControlValues[(size_t) channel] = value;
}

void SynthEngine::setStrikerHardness (double hardness, int channel)
{
    strikers.setHardness (hardness, channel);
}

void SynthEngine::retriggerFilterEnvelope()
{
    readFilterEnvelopeSettings();
    vcf.startEnvelope();
}

void SynthEngine::releaseFilterEnvelope()
{
    vcf.releaseEnvelope();
}

void SynthEngine::readFilterEnvelopeSettings()
{
    using P = InstrumentParameters::Param;
    vcf.envelopeSettings.attackTime = raw (P::filterattack);
    vcf.envelopeSettings.decayTime = raw (P::filterdecay);
    vcf.envelopeSettings.sustainLevel = raw (P::filtersustain);
    vcf.envelopeSettings.releaseTime = raw (P::filterrelease);
}
