#pragma once

#include <cstdint>

#include "engine/voices/StringVoice.h"

// The seven string/bar voices of the plucked string, bowed string and pitched
// bar. Turns notes into the five frequencies a voice needs, allocates voices
// and routes note-offs, bend, vibrato depth and MPE timbre to the right voice.
//
// A note takes the lowest free voice; with none free it takes over the
// released voice faded furthest, or else the highest held note, never a voice
// whose note began within the last VoiceTable::protectedFrames.
//
// Keys are the MIDI channel in MPE mode and the note number otherwise.
struct StringVoicePool
{
    static constexpr int voiceCount = 7;
    static constexpr int lowestNote = 24;
    static constexpr int highestNote = 84;
    static constexpr int tableSize = 76; // notes 24..99: the highest note plus its bend octave

    StringVoicePool();

    // Prepares and resets every voice for the model rate, then the tables.
    void prepare (double modelRate);

    // Frees every voice and clears the note tables.
    void reset();

    // The model frame the next note-ons start at: a voice is not taken over
    // while its note is younger than VoiceTable::protectedFrames.
    void setClock (std::int64_t modelFrame) { clock = modelFrame; }

    // channelValue is the channel's last timbre controller value (0..1);
    // sustain, tone, inharmonicity and chorus are the string parameters.
    void noteOn (int note, int channel, double velocity, double channelValue, double sustain, double tone,
                 double inharmonicity, double chorus);
    void noteOff (int note, int channel);
    // Releases every voice that plays a held note (or waits to), as its
    // note-off would; voices already fading keep their fade.
    void releaseAll();
    void pitchBend (double value, int channel);
    void setVibratoDepth (double value);
    void setTimbre (int channel, double value);

    // Frequency of a note, clamped to the table.
    double frequencyOf (int note) const;

    // The five frequencies a voice needs for a note (of the note's pitch,
    // before the bowed string's starting tuning): grid 0's note and its full bends up
    // and down, grid 1's full bends up and down around its octave.
    void noteFrequenciesOf (int note, double (&frequencies)[5]) const;

    StringVoice voices[voiceCount];
    double noteFrequencies[tableSize];
    int32_t voiceKeys[voiceCount];
    int32_t voiceNotes[voiceCount];
    std::int64_t noteStartFrames[voiceCount]; // model frame at which the voice's note began
    std::int64_t clock = 0;
    int32_t lastVoice = 0;
    double modelRate = 44100.0;
    bool bowed = false;
    bool pitchedBar = false;
    bool mpe = false;

private:
    int findVoiceWithKey (int key) const;
    int voiceForNewNote() const;
};
