/*
 * Decodes a block's channel messages and turns them into notes, bends, vibrato and parameter
 * writes. handleMidi checks the length and data bytes once, so the handlers behind it can rely on
 * values of 0..127 and channels of 1..16. Note handlers keep heldNotes, which decides when the
 * filter envelope is released, and pass the sound itself on to startNote and stopNote. Controllers
 * either write a parameter or act on the current excitation.
 */
#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // Both limits are playable. Note-on and note-off apply the same test, so an ignored note never
    // changes heldNotes.
    constexpr int lowestNote = 24;
    constexpr int highestNote = 84;

    // Controllers that set a parameter directly, value 0..127 as 0..1.
    struct ControllerParameter
    {
        int controller;
        ParameterIDs::Param parameter;
    };

    // Searched before the switch in handleController, so a controller listed here never reaches a
    // case there.
    constexpr ControllerParameter directControllers[] = {
        { 22, ParameterIDs::strikerate },
        { 23, ParameterIDs::stiffness },
        { 24, ParameterIDs::nonlinear },
        { 25, ParameterIDs::drivergain1 },
        { 26, ParameterIDs::drivergain2 },
        { 27, ParameterIDs::drivergain3 },
        { 28, ParameterIDs::drivergain4 },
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

void SkarnvelAudioProcessor::handleMidi (const juce::MidiBuffer& midi)
{
    // Every event acts at the block's first sample; positions are ignored.
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const int size = event.numBytes;

        if (data == nullptr || size < 1)
            continue;

        const int status = data[0];
        if (status < 0x80 || status >= 0xF0)  // running status, system messages
            continue;

        // Short messages are ignored before a data byte is read, and so are
        // messages whose data bytes are not data.
        const int length = messageLength (status);
        if (size < length || (data[1] & 0x80) != 0 || (length == 3 && (data[2] & 0x80) != 0))
            continue;

        const int type = status & 0xF0;
        // Status 0x93 splits into type 0x90 and channel 4.
        const int channel = (status & 0x0F) + 1;
        const int d1 = data[1];
        const int d2 = length == 3 ? data[2] : 0;

        // A note-on with velocity 0 fails this test and is handled as a note-off by the next
        // branch.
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
}

void SkarnvelAudioProcessor::handleNoteOn (int note, int channel, double velocity)
{
    if (! isNoteInRange (note))
        return;

    // Every accepted note restarts the filter envelope, even while others are held.
    if (vcfOn)
        retriggerFilterEnvelope();

    startNote (note, channel, velocity);

    // Counts note-ons, not distinct keys: the same key struck twice needs two note-offs to get
    // back to 0.
    ++heldNotes;
    soundActive = true;
    silenceEnvelope = 0.1f;
}

void SkarnvelAudioProcessor::handleNoteOff (int note, int channel)
{
    if (! isNoteInRange (note))
        return;

    stopNote (note, channel);

    // The floor at 0 keeps a stray note-off from cancelling out a later note-on.
    if (heldNotes > 0)
        --heldNotes;

    // Only the last held note releases the filter; earlier ones leave its envelope running.
    if (vcfOn && heldNotes == 0)
        releaseFilterEnvelope();
}

void SkarnvelAudioProcessor::handlePitchBend (int value, int channel)
{
    // The centre is 8192, with 8191 steps above and 8192 below. Separate divisors make both ends
    // exact: 16383 gives 1.0 and 0 gives -1.0.
    if (value == 8192)
        pitchBend = 0.0;
    else if (value > 8192)
        pitchBend = (value - 8192) / 8191.0;
    else
        pitchBend = (value - 8192) / 8192.0;

    // MPE widens the range to -24..24, so a wheel value of 4096 gives -0.5 x 24 = -12.
    if (mpeEnabled)
        pitchBend *= 24.0;

    // pitchBend is one value for all channels, overwritten by each bend; startNote applies it to
    // new notes only outside MPE mode.
    bendNotes (channel);
}

void SkarnvelAudioProcessor::handleChannelPressure (int value)
{
    if (! mpeEnabled)
        setVibratoDepth ((double) value / 127.0);
}

void SkarnvelAudioProcessor::handleController (int controller, int value, int channel)
{
    const double u = juce::jlimit (0.0, 1.0, (double) value / 127.0);
    const float uf = (float) u;

    for (const auto& direct : directControllers)
    {
        if (direct.controller == controller)
        {
            writeParameter (direct.parameter, uf);
            return;
        }
    }

    switch (controller)
    {
        case 1:   handleModulationWheel (u); break;
        case 21:  if (! mpeEnabled) setVibratoDepth (u); break;
        case 74:  if (mpeEnabled) setChannelTimbre (channel, u); break;
        case 104:
            // The randomisation writes the tree and parameters, which
            // allocates and calls listeners: it is left to the message thread,
            // and the rebuild waits until it has written.
            if (u > 0.0)
                handover.requestRandomise();
            break;
        default: break;
    }
}

void SkarnvelAudioProcessor::handleModulationWheel (double u)
{
    const float uf = (float) u;

    // The order decides who gets the wheel: with its switch on, the filter takes it before the
    // excitation does. With the wah on, the wheel covers only 0.12..0.52 of the cutoff range, so
    // half way gives 0.32.
    if (handover.integer (StateSlot::filtmodwheelon) == 1 && vcfOn && excitationType < 5)
        writeParameter (ParameterIDs::cutoff, wahOn ? 0.4f * uf + 0.12f : uf);
    else if (excitationType == 1 && ! mpeEnabled)
        writeParameter (ParameterIDs::sawtone, uf);
    else if ((excitationType >= 2 && excitationType <= 4 && ! mpeEnabled) || (excitationType == 3 && mpeEnabled))
        writeParameter (ParameterIDs::stringpluckpos, uf);
    else if (excitationType == 5 && ! mpeEnabled)
        setStrikerHardness (u, 0);
}
