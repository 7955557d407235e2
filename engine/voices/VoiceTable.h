#pragma once

#include <cstdint>
#include <limits>

// The voice tables both pools keep: voiceKeys (the MIDI channel in MPE mode,
// the note number otherwise, -1 for none) and voiceNotes (the note number, 0
// for none).
namespace VoiceTable
{
    // A voice whose note began less than this many model frames ago (about
    // 11 ms) is never taken over: the notes of a chord, even one played by
    // hand, keep their voices, while a run needs eight notes within that
    // time to lose one. Counted in frames, not host blocks, so that every
    // block size steals alike.
    constexpr std::int64_t protectedFrames = 512;

    inline bool isProtected (std::int64_t noteStartFrame, std::int64_t now)
    {
        return now - noteStartFrame < protectedFrames;
    }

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

    // The voice a note-on takes over when every voice still sounds; -1 when
    // none may be taken. A released voice (note entry 0) goes first, the one
    // faded furthest (lowest `fadeLevel`) before the others, because its tail
    // is the least audible loss; only when none is released does the highest
    // held note go. Ties keep the lower number. `mayTake (v)` is false for
    // voices whose note began too recently (isProtected), so that the notes
    // of one chord never push each other out.
    template <typename MayTake, typename FadeLevel>
    int voiceToTake (const int32_t* voiceNotes, int numVoices, MayTake&& mayTake, FadeLevel&& fadeLevel)
    {
        int released = -1;
        double lowestLevel = 0.0;
        int held = -1;
        int32_t highestNote = std::numeric_limits<int32_t>::min();

        for (int v = 0; v < numVoices; ++v)
        {
            if (! mayTake (v))
                continue;

            if (voiceNotes[v] == 0)
            {
                const double level = fadeLevel (v);
                if (released < 0 || level < lowestLevel)
                {
                    released = v;
                    lowestLevel = level;
                }
            }
            else if (voiceNotes[v] > highestNote)
            {
                held = v;
                highestNote = voiceNotes[v];
            }
        }

        return released >= 0 ? released : held;
    }
}
