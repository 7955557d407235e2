#include "engine/voices/SawVoicePool.h"
#include "engine/voices/VoiceTable.h"

#include <algorithm>
#include <cmath>

SawVoicePool::SawVoicePool()
{
    reset();
}

void SawVoicePool::prepare (double timeStep)
{
    for (auto& voice : voices)
        voice.prepare (timeStep);
    reset();
}

void SawVoicePool::reset()
{
    for (int i = 0; i < numVoices; ++i)
    {
        voices[i].reset();
        voiceKeys[i] = noKey;
        voiceNotes[i] = 0;
        levelTargets[i] = 1.0;
        levels[i] = 1.0;
        levelSteps[i] = SawVoice::slewStep;
        noteStartFrames[i] = 0;
    }
    currentVoice = 0;
    heldCount = 0;
}

double SawVoicePool::cappedTone (double t, double hz)
{
    // Out-of-range input (including NaN) must not reach the square root.
    if (! (t >= 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;

    double ceiling = 1.0;
    if (hz > 700.0 && hz < 900.0)
        ceiling = 0.9;
    else if (hz > 900.0 && hz < 1000.0)
        ceiling = 0.8;
    else if (hz > 1000.0)
        ceiling = 0.7;
    return t < ceiling ? t : ceiling;
}

double SawVoicePool::brightnessForTone (double cappedToneValue)
{
    return std::sqrt (cappedToneValue) * 0.4 + 0.5;
}

void SawVoicePool::applyTone (SawVoice& voice, double t, double hz)
{
    const double value = cappedTone (t, hz);
    voice.toneTarget = value;
    voice.brightnessTarget = brightnessForTone (value);
}

void SawVoicePool::setTone (double t)
{
    toneSetting = t;
    for (auto& voice : voices)
        applyTone (voice, t, voice.targetFrequency);
}

void SawVoicePool::followPitch (SawVoice& voice)
{
    // The ceiling of the tone depends on the pitch: it moves with every new
    // note and bend, not only when the tone setting next changes. With MPE
    // the channel's timbre controller sets the tone instead.
    if (! mpe)
        applyTone (voice, toneSetting, voice.targetFrequency);
}

int SawVoicePool::findVoiceWithKey (int key) const
{
    return VoiceTable::findKey (voiceKeys, numVoices, key);
}

void SawVoicePool::noteOn (int midiNote, int channel, double velocity, double channelValue)
{
    if (! poly)
    {
        // Legato: a key played while another is held glides to its pitch and
        // re-attacks from the envelope's current level.
        voices[0].noteOn (midiNote, heldCount >= 1);
        followPitch (voices[0]);
        voiceNotes[0] = midiNote;
        levelTargets[0] = 1.0;
        heldCount += 1;
        currentVoice = 0;
        return;
    }

    const int index = voiceForNewNote();
    if (index < 0)
        return; // every voice plays a note that has only just begun: the note is dropped

    // A voice taken over belongs to the new note from now on: the new note's
    // note-off releases it and the old key's note-off no longer can. Its
    // envelope attacks from where the old note left it rather than from
    // silence, so the old note is not cut to zero, and its level ramps to
    // the new note's; its vibrato is not carried over.
    const bool takenOver = voices[index].active;
    if (takenOver)
        voices[index].vibratoDepth = 0.0;
    currentVoice = index;
    voiceKeys[currentVoice] = mpe ? channel : midiNote;
    voiceNotes[currentVoice] = midiNote;
    noteStartFrames[currentVoice] = clock;

    auto& voice = voices[currentVoice];
    double level = velocity * 0.7 + 0.3;
    if (mpe)
    {
        // With MPE the channel's timbre controller, not the velocity, sets
        // level and tone; the tone cap uses the pitch the voice held so far.
        const double t = 1.0 - channelValue;
        level = t * 0.7 + 0.3;
        applyTone (voice, t, voice.targetFrequency);
        voice.tone = voice.toneTarget;
        voice.brightness = voice.brightnessTarget;
    }

    levelTargets[currentVoice] = level;
    if (takenOver)
    {
        const double rampSamples = takeOverRampSeconds / voice.dt;
        levelSteps[currentVoice] = std::max (SawVoice::slewStep, std::abs (level - levels[currentVoice]) / rampSamples);
    }
    else
    {
        levels[currentVoice] = level;  // the envelope starts from silence
    }

    voice.noteOn (midiNote, false);
    followPitch (voice);
}

int SawVoicePool::voiceForNewNote() const
{
    for (int i = 0; i < numVoices; ++i)
        if (! voices[i].active)
            return i;

    return VoiceTable::voiceToTake (
        voiceNotes, numVoices, [this] (int v) { return ! VoiceTable::isProtected (noteStartFrames[v], clock); },
        [this] (int v) { return voices[v].envelope.level; });
}

void SawVoicePool::noteOff (int midiNote, int channel)
{
    if (poly)
    {
        const int index = findVoiceWithKey (mpe ? channel : midiNote);
        if (index < 0)
            return;
        voices[index].envelope.release();
        voiceKeys[index] = noKey;
        voiceNotes[index] = 0;
        return;
    }

    // The mono voice sounds until its last key is up; it does not return to
    // the pitch of a key still held.
    if (heldCount > 0)
        heldCount -= 1;
    if (heldCount == 0)
    {
        voices[0].envelope.release();
        voiceNotes[0] = 0;
        voiceKeys[0] = noKey;
    }
}

void SawVoicePool::releaseAll()
{
    for (int i = 0; i < numVoices; ++i)
    {
        if (voices[i].active && ! voices[i].envelope.releasing)
            voices[i].envelope.release();
        voiceKeys[i] = noKey;
        voiceNotes[i] = 0;
    }
    heldCount = 0;
}

void SawVoicePool::pitchBend (double bend, int channel, bool glide)
{
    if (! poly)
    {
        voices[0].pitchBend (bend, glide);
        followPitch (voices[0]);
        return;
    }

    if (! mpe)
    {
        // Only the latest note follows the wheel, and always without glide.
        auto& voice = voices[currentVoice];
        if (voice.active)
        {
            voice.targetFrequency = voice.frequency =
                SawVoice::clampFrequency (440.0 * std::pow (2.0, (2.0 * bend + voice.note - 69.0) / 12.0));
            voice.glideStep = 0.0;
            followPitch (voice);
        }
        return;
    }

    const int index = findVoiceWithKey (channel);
    if (index >= 0)
        voices[index].pitchBend (bend, false);
}

void SawVoicePool::setVibratoDepth (double value)
{
    auto& voice = voices[currentVoice];
    if (voice.active)
        voice.vibratoDepth = value;
}

void SawVoicePool::setTimbre (int channel, double value)
{
    const int index = findVoiceWithKey (channel);
    if (index < 0 || ! voices[index].active)
        return;

    const double t = 1.0 - value;
    applyTone (voices[index], t, voices[index].targetFrequency);
    levelTargets[index] = t * 0.7 + 0.3;
}

void SawVoicePool::renderMix (double& out)
{
    // MPE timbre changes slew by the voice's slow step; a take-over ramps
    // faster and lands on its target.
    for (int i = 0; i < numVoices; ++i)
    {
        const double difference = levelTargets[i] - levels[i];
        const double step = levelSteps[i];
        if (difference > step)
            levels[i] += step;
        else if (difference < -step)
            levels[i] -= step;
        else if (step > SawVoice::slewStep)
        {
            levels[i] = levelTargets[i];
            levelSteps[i] = SawVoice::slewStep;
        }
    }

    double mix = voices[0].nextSample() * levels[0];
    if (poly)
        for (int i = 1; i < numVoices; ++i)
            mix += voices[i].nextSample() * levels[i];
    out = mix;
}
