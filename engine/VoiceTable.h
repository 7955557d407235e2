#pragma once

#include <cstdint>

// The voice tables both pools keep: voiceKeys (the MIDI channel in MPE mode,
// the note number otherwise, -1 for none) and voiceNotes (the note number, 0
// for none).
namespace VoiceTable
{
    // The lowest-numbered voice holding `key`; -1 when none does (a key of -1
    // never matches the free entries).
    inline int findKey (const int32_t* voiceKeys, int numVoices, int key)
    {
        if (key < 0)
            return -1;

        for (int v = 0; v < numVoices; ++v)
            if (voiceKeys[v] == key)
                return v;

        return -1;
    }

    // The voice a note-on cuts short when it took the last free voice: the one
    // holding the highest note other than `newVoice`'s, the lowest-numbered on
    // a tie; voice 0 when no other voice holds a note.
    inline int highestOtherNote (const int32_t* voiceNotes, int numVoices, int newVoice)
    {
        int candidate = 0;
        int highest = (voiceNotes[0] > 0 && newVoice != 0) ? voiceNotes[0] : 0;

        for (int v = 1; v < numVoices; ++v)
        {
            if (v != newVoice && voiceNotes[v] > highest)
            {
                candidate = v;
                highest = voiceNotes[v];
            }
        }

        return candidate;
    }
}
