#pragma once

#include "engine/voices/SawVoice.h"

#include <cstdint>

// The sawtooth excitation: seven voices played as one legato voice (mono),
// up to seven notes (poly) or one note per MIDI channel (MPE, always poly).
// The mix of the voices is the excitation signal fed to the filters.
//
// Poly: a note takes the lowest free voice; with none free it takes over the
// released voice faded furthest, or else the highest held note, never a voice
// whose note began within the last VoiceTable::protectedFrames.
struct SawVoicePool
{
    static constexpr int numVoices = 7;
    static constexpr int noKey = -1;

    SawVoicePool();

    // Model time step: prepares every voice, then resets the pool.
    void prepare (double timeStep);
    void reset();

    // The model frame the next note-ons start at: a voice is not taken over
    // while its note is younger than VoiceTable::protectedFrames.
    void setClock (std::int64_t modelFrame) { clock = modelFrame; }

    void noteOn (int midiNote, int channel, double velocity, double channelValue);
    void noteOff (int midiNote, int channel);
    // Releases every voice still playing its note, as its note-off would.
    void releaseAll();
    void pitchBend (double bend, int channel, bool glide);
    void setTone (double t);
    void setVibratoDepth (double value);
    void setTimbre (int channel, double value);
    void renderMix (double& out);

    // Tone setting for a voice at the given pitch: high notes get a darker
    // ceiling, which weakens the upper partials that fold back from above the
    // Nyquist frequency (it does not remove them).
    static double cappedTone (double t, double hz);
    static double brightnessForTone (double cappedToneValue);

    // How long a voice taken over takes to move from the old note's level to
    // the new one's. A step there would click; over 5 ms the ramp adds less
    // to a sample's change than the wave itself does at the lowest note and
    // darkest tone, even at the quieter of the two levels.
    static constexpr double takeOverRampSeconds = 0.005;

    SawVoice voices[numVoices];
    double levelTargets[numVoices];
    double levels[numVoices];
    double levelSteps[numVoices];     // per sample, towards the target
    int32_t voiceKeys[numVoices];     // MIDI channel with MPE, note number otherwise; -1 for none
    int32_t voiceNotes[numVoices];    // note number; 0 when released or none
    std::int64_t noteStartFrames[numVoices]; // model frame at which the voice's note began
    std::int64_t clock = 0;
    double toneSetting = 0.7;         // the tone of setTone, before each voice's ceiling
    int32_t currentVoice = 0;         // the voice of the last note-on
    int32_t heldCount = 0;            // keys held in mono mode
    bool poly = false;
    bool mpe = false;

private:
    int findVoiceWithKey (int key) const;
    int voiceForNewNote() const;
    void applyTone (SawVoice& voice, double t, double hz);
    void followPitch (SawVoice& voice);
};
