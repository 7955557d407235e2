#include "engine/voices/StringVoicePool.h"
#include "engine/voices/BowedTuning.h"
#include "engine/voices/VoiceTable.h"

#include <algorithm>
#include <cmath>

StringVoicePool::StringVoicePool()
{
    // Equal temperament to the nearest hundredth of a hertz; note 76 keeps
    // the instrument's traditional 659.25 Hz.
    for (int i = 0; i < tableSize; ++i)
    {
        const int note = lowestNote + i;
        noteFrequencies[i] = std::round (440.0 * std::pow (2.0, (note - 69) / 12.0) * 100.0) / 100.0;
    }
    noteFrequencies[76 - lowestNote] = 659.25;

    for (int v = 0; v < voiceCount; ++v)
    {
        voiceKeys[v] = -1;
        voiceNotes[v] = 0;
        noteStartFrames[v] = 0;
    }
}

void StringVoicePool::prepare (double rate)
{
    modelRate = rate;
    for (auto& voice : voices)
    {
        voice.prepare (rate);
        voice.reset();
    }
    reset();
}

void StringVoicePool::reset()
{
    for (int v = 0; v < voiceCount; ++v)
    {
        voices[v].reset();
        voiceNotes[v] = 0;
        voiceKeys[v] = -1;
        noteStartFrames[v] = 0;
    }
}

double StringVoicePool::frequencyOf (int note) const
{
    return noteFrequencies[std::clamp (note, lowestNote, lowestNote + tableSize - 1) - lowestNote];
}

void StringVoicePool::noteFrequenciesOf (int note, double (&frequencies)[5]) const
{
    // Both grids bend two semitones each way (grid 1 around its octave); the
    // two lowest notes do not bend down.
    const int m = std::clamp (note, lowestNote, highestNote);
    frequencies[0] = frequencyOf (m);
    frequencies[1] = frequencyOf (m + 2);
    frequencies[2] = m >= lowestNote + 2 ? frequencyOf (m - 2) : frequencyOf (m);
    frequencies[3] = frequencyOf (m + 14);
    frequencies[4] = frequencyOf (m + 10);
}

int StringVoicePool::findVoiceWithKey (int key) const
{
    return VoiceTable::findKey (voiceKeys, voiceCount, key);
}

void StringVoicePool::noteOn (int note, int channel, double velocity, double channelValue, double sustain,
                              double tone, double inharmonicity, double chorus)
{
    if (inharmonicity < 0.001)
        inharmonicity = 0.0;

    const int v = voiceForNewNote();
    if (v < 0)
        return; // every voice plays a note that has only just begun: the note is dropped

    StringVoice& voice = voices[v];
    if (mpe)
    {
        if (bowed)
            voice.mpeValue = 1.0 - channelValue;
        else
            voice.pluckPosition = channelValue;
    }
    lastVoice = v;

    double frequencies[5];
    noteFrequenciesOf (note, frequencies);
    double tuning = 1.0;
    if (bowed)
    {
        // The bow starts from the tuning measured at the usual settings and
        // follows the note's pitch from there; bends and vibrato move from
        // the tuned pitch.
        tuning = BowedTuning::gridRatio (note, modelRate, inharmonicity);
        for (double& frequency : frequencies)
            frequency *= tuning;
    }
    const double startVelocity = mpe ? velocity * 1.2 : velocity;
    voice.takeNote (frequencies[0], frequencies[1], frequencies[2], frequencies[3], frequencies[4], sustain, tone,
                    inharmonicity, chorus, pitchedBar, startVelocity, tuning);

    // A voice taken over answers to the new note's key only.
    voiceKeys[v] = mpe ? channel : note;
    voiceNotes[v] = note;
    noteStartFrames[v] = clock;
}

int StringVoicePool::voiceForNewNote() const
{
    for (int i = 0; i < voiceCount; ++i)
        if (! voices[i].active)
            return i;

    // A voice already fading for a handed-over note keeps that note.
    const auto mayTake = [this] (int i)
    { return ! VoiceTable::isProtected (noteStartFrames[i], clock) && ! voices[i].noteWaiting; };
    return VoiceTable::voiceToTake (voiceNotes, voiceCount, mayTake, [this] (int i) { return voices[i].gain; });
}

void StringVoicePool::noteOff (int note, int channel)
{
    const int v = findVoiceWithKey (mpe ? channel : note);
    if (v < 0)
        return;

    if (voices[v].active)
        voices[v].noteOff (false);
    voiceNotes[v] = 0;
    voiceKeys[v] = -1;
}

void StringVoicePool::releaseAll()
{
    for (int v = 0; v < voiceCount; ++v)
    {
        if (voiceKeys[v] < 0)
            continue;

        if (voices[v].active)
            voices[v].noteOff (false);
        voiceNotes[v] = 0;
        voiceKeys[v] = -1;
    }
}

void StringVoicePool::pitchBend (double value, int channel)
{
    const double b = std::isnan (value) ? 0.0 : std::clamp (value, -1.0, 1.0);

    if (! mpe)
    {
        // In bowed mode the wheel drives the bow of every voice.
        if (bowed)
            for (auto& voice : voices)
                voice.bend = b;
        else
            voices[lastVoice].bend = b;
        return;
    }

    const int v = findVoiceWithKey (channel);
    if (v >= 0)
        voices[v].bend = b;
}

void StringVoicePool::setVibratoDepth (double value)
{
    voices[lastVoice].vibratoDepth = std::isnan (value) ? 0.0 : std::clamp (value, 0.0, 1.0);
}

void StringVoicePool::setTimbre (int channel, double value)
{
    const int v = findVoiceWithKey (channel);
    if (v >= 0)
        voices[v].mpeValue = 1.0 - value;
}
