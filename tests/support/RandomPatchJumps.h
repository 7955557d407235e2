#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// Patches far from the defaults, and parameters or controllers jumping on
// them while a chord rings, through the built bundle as a host plays it.
//
// A patch draws every parameter (uniformly over its range, at one of its two
// ends, or a random distance from its default, the way a player edits one)
// and, when asked, the switches, the bars' rigidity and the spring positions
// too. A four-note chord starts at once; from 0.1 s on the chosen parameters
// jump to their minimum, their maximum, a random value and back, 0.12 s
// apart, and the render rings on for 0.2 s after the last jump. Controllers
// move the same way, each jump followed by 10 ms of fast automation.
namespace RandomPatchJumps
{
    enum class Draw { uniform, extremes, musical };

    struct Patch
    {
        int type;
        double rate;
        Draw draw;
        bool drawSettings;  // switches, rigidity and spring positions drawn too
        std::uint32_t seed;
    };

    juce::String describe (const Patch& patch);

    // A table of patches: `perCombination` for each type at each of the four
    // host rates, the draws taking turns, settings drawn on every other one.
    std::vector<Patch> patchTable (int perCombination, std::uint32_t firstSeed);

    struct Outcome
    {
        float peak = 0.0f;          // loudest sample on the four outputs, infinity if any is not finite
        double peakSeconds = 0.0;
        bool cut = false;           // went silent where the patch alone still sounds: the blow-up guard
        double cutSeconds = 0.0;
    };

    // One patch loaded into the built bundle, ready to be played again and again.
    class Player
    {
    public:
        explicit Player (const Patch& patch);
        ~Player();

        bool isReady() const { return ready; }
        const juce::String& error() const { return loadError; }

        // The chord alone on the patch: its own onsets.
        float onsetPeak() const { return onsets; }

        // The chord on the patch while the parameters jump, or the
        // controllers move (seeded for the random values).
        Outcome jump (const std::vector<ParameterIDs::Param>& parameters, std::uint32_t seed);
        Outcome moveControllers (const std::vector<int>& controllers, std::uint32_t seed);

        // Loud: over 1.5 (what loud onsets reach through the limiters) and
        // over 1.25 x the patch's own onsets; or not finite; or cut.
        bool fails (const Outcome& outcome) const;

    private:
        struct Timeline;
        Outcome play (const Timeline& timeline);

        Patch patch;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::MemoryBlock patchState;
        std::vector<float> normalisedPatch;   // every parameter's value in the patch, 0..1
        std::vector<float> aloneEnvelope;     // the patch alone: loudest sample per 10 ms
        float onsets = 0.0f;
        bool ready = false;
        juce::String loadError;
    };
}
