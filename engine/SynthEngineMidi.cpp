#include "engine/SynthEngine.h"

#include <algorithm>

namespace
{
    constexpr int lowestNote = 24;
    constexpr int highestNote = 84;

    // Controllers that set a parameter directly, value 0..127 as 0..1.
    struct ControllerParameter
    {
        int controller;
        InstrumentParameters::Param parameter;
    };

    constexpr ControllerParameter directControllers[] = {
        { 22, InstrumentParameters::strikerate },
        { 23, InstrumentParameters::stiffness },
        { 24, InstrumentParameters::nonlinear },
        { 25, InstrumentParameters::drivergain1 },
        { 26, InstrumentParameters::drivergain2 },
        { 27, InstrumentParameters::drivergain3 },
        { 28, InstrumentParameters::drivergain4 },
    };

    // Bytes a channel message needs, status included.
    int messageLength (int status)
    {
        switch (status & 0xF0)
        {
            case 0xC0:
            case 0xD0: return 2;
            default:   return 3;
        }
    }

    bool isNoteInRange (int note) { return note >= lowestNote && note <= highestNote; }
}

void SynthEngine::handleMidiEvent (const MidiEvent& event)
{
    const auto* data = event.bytes;
    const int size = event.size;

    if (size < 1)
        return;

    const int status = data[0];
    if (status < 0x80 || status >= 0xF0)  // running status, system messages
        return;

    // Short messages are ignored before a data byte is read, and so are
    // messages whose data bytes are not data.
    const int length = messageLength (status);
    if (size < length || (data[1] & 0x80) != 0 || (length == 3 && (data[2] & 0x80) != 0))
        return;

    const int type = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    const int d1 = data[1];
    const int d2 = length == 3 ? data[2] : 0;

    if (type == 0x90 && d2 > 0)
        handleNoteOn (d1, channel, (double) ((float) d2 / 127.0f));
    else if (type == 0x80 || type == 0x90)
        handleNoteOff (d1, channel);
    else if (type == 0xE0)
        handlePitchBend (d2 * 128 + d1, channel);
    else if (type == 0xB0)
        handleController (d1, d2, channel);
    else if (type == 0xD0)
        handleChannelPressure (d1);
}

void SynthEngine::handleNoteOn (int note, int channel, double velocity)
{
    if (! isNoteInRange (note))
        return;

    if (vcfOn)
        retriggerFilterEnvelope();

    sawVoices.setClock (modelFrame);
    stringVoices.setClock (modelFrame);
    startNote (note, channel, velocity);

    // Silent, the bars rest and no spring is stretched: a nonlinearity moved
    // in the meantime holds from the first frame on.
    if (! soundActive)
        resonator.finishSpringWalks();

    ++notesHeld;
    soundActive = true;
    silenceLevel = 0.1;
}

void SynthEngine::handleNoteOff (int note, int channel)
{
    if (! isNoteInRange (note))
        return;

    stopNote (note, channel);

    if (notesHeld > 0)
        --notesHeld;

    if (vcfOn && notesHeld == 0)
        releaseFilterEnvelope();
}

void SynthEngine::handlePitchBend (int value, int channel)
{
    if (value == 8192)
        currentPitchBend = 0.0;
    else if (value > 8192)
        currentPitchBend = (value - 8192) / 8191.0;
    else
        currentPitchBend = (value - 8192) / 8192.0;

    if (mpeEnabled)
        currentPitchBend *= 24.0;

    // An MPE controller sends a note's starting bend before its note-on.
    if (channel >= 1 && channel <= 16)
        channelBends[(size_t) channel] = currentPitchBend;

    bendNotes (channel);
}

void SynthEngine::handleChannelPressure (int value)
{
    if (! mpeEnabled)
        setVibratoDepth ((double) value / 127.0);
}

void SynthEngine::handleController (int controller, int value, int channel)
{
    const double u = std::clamp ((double) value / 127.0, 0.0, 1.0);
    const float uf = (float) u;

    for (const auto& direct : directControllers)
    {
        if (direct.controller == controller)
        {
            writeControlledParameter (direct.parameter, uf);
            return;
        }
    }

    switch (controller)
    {
        case 1:   handleModulationWheel (u); break;
        case 21:  if (! mpeEnabled) setVibratoDepth (u); break;
        case 74:  if (mpeEnabled) setChannelTimbre (channel, u); break;
        case 120: silenceAllSound(); break;
        case 123: releaseAllNotes(); break;
        case 104:
            // The randomisation writes the settings and parameters, which the
            // audio thread must not do: it is left to the sink.
            if (u > 0.0)
                sink.requestRandomise();
            break;
        default: break;
    }
}

void SynthEngine::handleModulationWheel (double u)
{
    const float uf = (float) u;

    if (state.integer (StateSlot::filtmodwheelon) == 1 && vcfOn && currentExcitationType < 5)
        writeControlledParameter (InstrumentParameters::cutoff, wahOn ? 0.4f * uf + 0.12f : uf);
    else if (currentExcitationType == 1 && ! mpeEnabled)
        writeControlledParameter (InstrumentParameters::sawtone, uf);
    else if ((currentExcitationType >= 2 && currentExcitationType <= 4 && ! mpeEnabled) || (currentExcitationType == 3 && mpeEnabled))
        writeControlledParameter (InstrumentParameters::stringpluckpos, uf);
    else if (currentExcitationType == 5 && ! mpeEnabled)
        setStrikerHardness (u, 0);
}

void SynthEngine::writeControlledParameter (Param p, float normalisedValue)
{
    // The sink writes the parameter at once (the host and the editor see it
    // as an edit); the engine then reads it back in its own units.
    sink.writeParameter (p, normalisedValue);
    applyControlledParameter (p);
}
