/*
 * Builds a patch from a seed, holds a chord on the built plugin, and measures what happens when
 * parameters or controllers jump while it sounds. The Player constructor loads the plugin, edits
 * and saves its state, and renders the chord alone as the reference. jump and moveControllers then
 * each build a Timeline, and play renders it from that same saved state. fails judges the outcome
 * by two signs: a peak well above the patch's own, or a stretch of pure silence where the chord
 * alone was audible.
 */
#include "support/RandomPatchJumps.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

namespace RandomPatchJumps
{
    namespace
    {
        using P = ParameterIDs::Param;

        constexpr int blockSize = 128;
        // Jumps fall at 0.1, 0.22, 0.34 and 0.46 seconds, and the tail after the last one ends the
        // render at 0.66.
        constexpr double firstJumpSeconds = 0.1;
        constexpr double jumpGapSeconds = 0.12;
        constexpr int jumpsPerRun = 4;
        constexpr double tailSeconds = 0.2;
        constexpr double envelopeSeconds = 0.01;
        constexpr double automationSeconds = 0.01;

        constexpr int chord[] = { 48, 55, 60, 64 };

        // Louder onsets stack up to about this through the limiters.
        constexpr float loudOnset = 1.5f;
        constexpr float onsetMargin = 1.25f;
        // Under this, a stretch of the patch alone is too quiet to tell from a cut.
        constexpr float audible = 1.0e-3f;

        // The interval of 0 means no snapping, so integer parameters have to be rounded by the
        // caller.
        juce::NormalisableRange<float> rangeOf (P parameter)
        {
            const auto& spec = ParameterIDs::spec (parameter);
            return { spec.minimum, spec.maximum, 0.0f, spec.skew };
        }

        float unitDraw (std::mt19937& random)
        {
            return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        }

        float drawNormalised (Draw draw, P parameter, std::mt19937& random)
        {
            switch (draw)
            {
                case Draw::uniform:
                    return unitDraw (random);
                case Draw::extremes:
                    return unitDraw (random) < 0.5f ? 0.0f : 1.0f;
                case Draw::musical:
                default:
                {
                    // Spreads 0.35 either way around the default in normalised terms: a default at
                    // 0.5 gives 0.15 to 0.85. One at 0.1 would reach down to -0.25, so the clamp
                    // gathers those draws at 0.
                    const auto range = rangeOf (parameter);
                    const float home = range.convertTo0to1 (ParameterIDs::spec (parameter).defaultValue);
                    return std::clamp (home + 0.7f * (unitDraw (random) - 0.5f), 0.0f, 1.0f);
                }
            }
        }

        double totalSeconds()
        {
            return firstJumpSeconds + (jumpsPerRun - 1) * jumpGapSeconds + tailSeconds;
        }
    }

    juce::String describe (const Patch& patch)
    {
        // Indexed by the numeric value of Draw, so the names must keep the order of the enum.
        const char* draws[] = { "uniform", "extremes", "musical" };
        return "type " + juce::String (patch.type) + " at " + juce::String (patch.rate) + " Hz, "
               + draws[(int) patch.draw] + (patch.drawSettings ? " with settings" : "") + ", seed " + juce::String (patch.seed);
    }

    // Each round has 20 patches, one for each rate and type, with consecutive seeds. The draw
    // changes with every patch and the settings flag after every three, so turns 0 to 2 have
    // settings and 3 to 5 do not. As 20 is no multiple of 3, a pair of rate and type gets another
    // draw in the next round, and three rounds give it all three.
    std::vector<Patch> patchTable (int perCombination, std::uint32_t firstSeed)
    {
        std::vector<Patch> table;
        std::uint32_t seed = firstSeed;
        int turn = 0;
        for (int k = 0; k < perCombination; ++k)
            for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
                for (const int type : { 1, 2, 3, 4, 5 })
                {
                    table.push_back ({ type, rate, (Draw) (turn % 3), (turn / 3) % 2 == 0, seed++ });
                    ++turn;
                }
        return table;
    }

    // What a render adds to the held chord; an empty one plays the chord alone. Positions count
    // samples from the start of the render and values are normalised. The changes need no sorting,
    // since play scans them all for each block, but two for one parameter in the same block apply
    // in list order.
    struct Player::Timeline
    {
        struct Change
        {
            int sample;
            int parameter;
            float value;
        };

        std::vector<Change> changes;
        juce::MidiBuffer midi;
    };

    // Every early return leaves before ready is set and, apart from success, with the reason in
    // loadError. ready therefore means that the state is saved and the reference render done.
    Player::Player (const Patch& p) : patch (p)
    {
        auto hosted = loadBuiltPlugin (patch.rate, blockSize);
        loadError = hosted.error;
        instance = std::move (hosted.instance);
        if (instance == nullptr)
            return;

        auto layout = instance->getBusesLayout();
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        if (! instance->setBusesLayout (layout))
        {
            loadError = "no second output bus";
            return;
        }

        // One generator serves the whole patch, so the order of the draws is part of what a seed
        // means: a draw added or moved changes all that follow. The parameters come before the
        // settings, so drawSettings does not affect their values.
        std::mt19937 random (patch.seed);
        normalisedPatch.resize ((size_t) ParameterIDs::numParameters);
        const bool edited = editHostedPluginState (*instance, [&] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", patch.type);
            state.setAttribute ("polyon", 1);

            for (int k = 0; k < ParameterIDs::numParameters; ++k)
            {
                const auto parameter = (P) k;
                const auto& spec = ParameterIDs::spec (parameter);
                float value = rangeOf (parameter).convertFrom0to1 (drawNormalised (patch.draw, parameter, random));
                if (spec.kind == ParameterIDs::ParameterKind::integer)
                    value = std::round (value);
                // Converted back after rounding, so that jump can later return to the value the
                // patch really has. On a linear range of 0 to 4, a draw of 0.6 gives 2.4, is
                // rounded to 2 and is kept as 0.5.
                normalisedPatch[(size_t) k] = rangeOf (parameter).convertTo0to1 (value);
                if (auto* child = state.getChildByAttribute ("id", ParameterIDs::id (parameter)))
                    child->setAttribute ("value", value);
            }

            if (! patch.drawSettings)
                return;

            const auto coin = [&random] (float chance) { return unitDraw (random) < chance ? 1 : 0; };
            for (const char* onOff : { "eqon", "vcfon", "wahon", "gdon", "cutoffenvon", "lfo2on", "addlfos",
                                       "filtmodwheelon", "strikehostsync" })
                state.setAttribute (onOff, coin (0.5f));
            state.setAttribute ("gdtype", 1 + coin (0.5f));

            for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
                state.setAttribute ("bar" + juce::String (bar) + "stiffness", 100.0 * unitDraw (random));

            for (int spring = 0; spring < ParameterIDs::numSprings; ++spring)
            {
                const juce::String prefix = "spring" + juce::String (spring);
                state.setAttribute (prefix + "pos1", (double) unitDraw (random));
                state.setAttribute (prefix + "pos2", (double) unitDraw (random));
                state.setAttribute (prefix + "on", coin (0.8f));
            }
        });
        if (! edited)
        {
            loadError = "the state block could not be edited";
            return;
        }
        // Saved once, because the jumps of one render would otherwise leak into the next.
        instance->getStateInformation (patchState);

        // The chord alone: the patch's own onsets and where it still sounds.
        const Outcome alone = play (Timeline {});
        onsets = alone.peak;
        ready = true;
    }

    Player::~Player()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    // All the given parameters jump at the same four moments: to the minimum, the maximum, a
    // random value and back to the patch's own, so the tail is heard with the patch restored.
    Outcome Player::jump (const std::vector<P>& parameters, std::uint32_t seed)
    {
        std::mt19937 random (seed);
        Timeline timeline;
        for (const auto parameter : parameters)
        {
            const int k = (int) parameter;
            const float values[jumpsPerRun] = { 0.0f, 1.0f, unitDraw (random), normalisedPatch[(size_t) k] };
            // At 44100 Hz the second jump is at sample 9702, which play applies ahead of the block
            // starting at 9600.
            for (int step = 0; step < jumpsPerRun; ++step)
                timeline.changes.push_back ({ (int) std::lround ((firstJumpSeconds + step * jumpGapSeconds) * patch.rate), k, values[step] });
        }
        return play (timeline);
    }

    Outcome Player::moveControllers (const std::vector<int>& controllers, std::uint32_t seed)
    {
        std::mt19937 random (seed);
        Timeline timeline;
        for (const int controller : controllers)
        {
            const int values[jumpsPerRun] = { 0, 127, std::uniform_int_distribution<int> (0, 127) (random), 64 };
            int previous = 64;
            for (int step = 0; step < jumpsPerRun; ++step)
            {
                // A jump, then a fast sweep back to where it came from and on to it again.
                const double start = firstJumpSeconds + step * jumpGapSeconds;
                const int steps = (int) std::lround (automationSeconds * 1000.0);
                // Events are 1 ms apart. For the first jump, from 64 to 0, k = 0 sends 0, k = 1
                // sends 6, k = 10 is back at 64 and k = 20 ends at 0. The 20 ms this takes fits
                // well inside the gap before the next jump.
                for (int k = 0; k <= 2 * steps; ++k)
                {
                    const double through = k <= steps ? (double) k / steps : (double) (2 * steps - k) / steps;
                    const int value = k == 0 ? values[step]
                                             : (int) std::lround (values[step] + (previous - values[step]) * through);
                    timeline.midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value),
                                            (int) std::lround ((start + k * 0.001) * patch.rate));
                }
                previous = values[step];
            }
        }
        return play (timeline);
    }

    // The limit is 1.5 for a patch whose own onsets peak at 1.0, and 2.5 for one that peaks at
    // 2.0. Negating the comparison makes a NaN count as a failure too.
    bool Player::fails (const Outcome& outcome) const
    {
        return ! (outcome.peak <= std::max (loudOnset, onsetMargin * onsets)) || outcome.cut;
    }

    Outcome Player::play (const Timeline& timeline)
    {
        instance->setStateInformation (patchState.getData(), (int) patchState.getSize());
        instance->setRateAndBufferSizeDetails (patch.rate, blockSize);
        instance->prepareToPlay (patch.rate, blockSize);

        // Changes index this list directly, so the plugin must list its parameters in the order of
        // ParameterIDs::Param.
        auto& hostParameters = instance->getParameters();
        const int total = (int) std::lround (totalSeconds() * patch.rate);
        const int envelopeLength = (int) std::lround (envelopeSeconds * patch.rate);
        // At 44100 Hz a window is 441 samples and the render 29106, exactly 66 windows. The extra
        // one covers a remainder and here stays at zero.
        std::vector<float> envelope ((size_t) (total / envelopeLength + 1), 0.0f);

        // The chord gets no note-offs, so it is held to the end and a silent stretch cannot come
        // from a release.
        juce::MidiBuffer midi (timeline.midi);
        for (const int note : chord)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        Outcome outcome;
        juce::AudioBuffer<float> block (4, blockSize);
        for (int start = 0; start < total; start += blockSize)
        {
            // A host hands a jump over at the start of the block it falls in.
            for (const auto& change : timeline.changes)
                if (change.sample >= start && change.sample < start + blockSize)
                    hostParameters[change.parameter]->setValue (change.value);

            block.clear();
            juce::MidiBuffer slice;
            slice.addEvents (midi, start, blockSize, -start);
            instance->processBlock (block, slice);

            for (int i = 0; i < blockSize && start + i < total; ++i)
                for (int channel = 0; channel < 4; ++channel)
                {
                    const float sample = block.getSample (channel, i);
                    // Makes a NaN comparable: it would lose every comparison below and go
                    // unnoticed, whereas infinity becomes the peak.
                    const float level = std::isfinite (sample) ? std::abs (sample) : INFINITY;
                    auto& window = envelope[(size_t) ((start + i) / envelopeLength)];
                    window = std::max (window, level);
                    // Strictly greater, so peakSeconds is the first time the peak is reached.
                    if (level > outcome.peak)
                    {
                        outcome.peak = level;
                        outcome.peakSeconds = (start + i) / patch.rate;
                    }
                }
        }
        instance->releaseResources();

        // The first render, made by the constructor, becomes the reference; later ones are
        // compared with it window by window. Only a window of exact zeros counts as a cut, and
        // only where the reference was audible. The first window and the last, possibly partial
        // one are left out.
        if (aloneEnvelope.empty())
            aloneEnvelope = envelope;
        else
            for (size_t w = 1; w + 1 < envelope.size(); ++w)
                if (envelope[w] == 0.0f && aloneEnvelope[w] > audible && ! outcome.cut)
                {
                    // Only the earliest cut is kept: window 12 gives 0.12 seconds.
                    outcome.cut = true;
                    outcome.cutSeconds = (double) w * envelopeSeconds;
                }

        return outcome;
    }
}
