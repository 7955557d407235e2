#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/RandomPatchJumps.h"

// A player reaches patches far from the defaults: presets, extremes, a dial
// turned all the way. From any of them, a host's jump or fast automation of
// any parameter or controller, alone or together, must stay finite, about as
// loud as the patch's own onsets, and never trip the instrument into
// silence.
namespace
{
    using P = ParameterIDs::Param;
    using namespace RandomPatchJumps;

    struct Case
    {
        juce::String name;
        std::vector<P> parameters;
        std::vector<int> controllers;
    };

    std::vector<P> range (P first, int count)
    {
        std::vector<P> parameters;
        for (int k = 0; k < count; ++k)
            parameters.push_back ((P) ((int) first + k));
        return parameters;
    }

    std::vector<P> joined (std::vector<P> a, const std::vector<P>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // The springs' linear terms, their cubic terms, the bars' live terms.
    std::vector<P> springFrequencies() { return joined (range (P::spr0afreq, 10), { P::stiffness }); }
    std::vector<P> springNonlinearities() { return joined (range (P::spr0nonlin, 10), { P::nonlinear }); }
    std::vector<P> barTerms() { return joined (range (P::bar0sustain, 15), { P::inputbar, P::inputmov }); }

    // The mod wheel, the striker rate, spring stiffness and nonlinearity, the four driver gains.
    constexpr int movingControllers[] = { 1, 22, 23, 24, 25, 26, 27, 28 };

    // Every parameter alone, the groups together, every controller alone and all together.
    std::vector<Case> everyCase()
    {
        std::vector<Case> cases;
        for (int k = 0; k < ParameterIDs::numParameters; ++k)
            cases.push_back ({ ParameterIDs::id ((P) k), { (P) k }, {} });
        cases.push_back ({ "spring frequencies", springFrequencies(), {} });
        cases.push_back ({ "spring nonlinearities", springNonlinearities(), {} });
        cases.push_back ({ "the resonator", joined (joined (springFrequencies(), springNonlinearities()),
                                                    joined (barTerms(), range (P::spr0t60, 10))), {} });
        cases.push_back ({ "every parameter", range ((P) 0, ParameterIDs::numParameters), {} });
        for (const int controller : movingControllers)
            cases.push_back ({ "controller " + juce::String (controller), {}, { controller } });
        cases.push_back ({ "every controller", {}, std::vector<int> (std::begin (movingControllers), std::end (movingControllers)) });
        return cases;
    }

    // Where a jump can store energy in the resonator: every spring term
    // alone, both global scales, the groups, and the controllers that move
    // the springs, alone and with all the others.
    std::vector<Case> springCases()
    {
        std::vector<Case> cases;
        for (const auto parameter : joined (springFrequencies(), springNonlinearities()))
            cases.push_back ({ ParameterIDs::id (parameter), { parameter }, {} });
        for (auto& c : everyCase())
            if (c.parameters.size() > 1 || c.name == "controller 23" || c.name == "controller 24" || c.name == "every controller")
                cases.push_back (c);
        return cases;
    }

    Outcome run (Player& player, const Case& c, std::uint32_t seed)
    {
        return c.controllers.empty() ? player.jump (c.parameters, seed) : player.moveControllers (c.controllers, seed);
    }

    int environmentNumber (const char* name, int fallback)
    {
        const char* text = std::getenv (name);
        return text != nullptr ? std::atoi (text) : fallback;
    }
}

// The measurement behind the table below, too long for the suite: every case
// on patchesPerCombination x 20 patches, printed case by case. Run by hand,
// split over processes with SKARNVEL_SWEEP_SHARD and SKARNVEL_SWEEP_SHARDS,
// other patches with SKARNVEL_SWEEP_SEED:
//   plugin_tests --gtest_also_run_disabled_tests --gtest_filter='RandomPatchJumps.DISABLED_*'
TEST (RandomPatchJumps, DISABLED_EveryCaseOnManyPatches)
{
    const int perCombination = environmentNumber ("SKARNVEL_SWEEP_PATCHES", 5);
    const int shard = environmentNumber ("SKARNVEL_SWEEP_SHARD", 0);
    const int shards = environmentNumber ("SKARNVEL_SWEEP_SHARDS", 1);
    const auto cases = everyCase();
    const auto patches = patchTable (perCombination, (std::uint32_t) environmentNumber ("SKARNVEL_SWEEP_SEED", 35000));

    int runs = 0, failures = 0;
    for (size_t n = (size_t) shard; n < patches.size(); n += (size_t) shards)
    {
        Player player (patches[n]);
        ASSERT_TRUE (player.isReady()) << player.error();
        for (size_t k = 0; k < cases.size(); ++k)
        {
            const auto outcome = run (player, cases[k], patches[n].seed * 131u + (std::uint32_t) k);
            const bool failed = player.fails (outcome);
            ++runs;
            failures += failed ? 1 : 0;
            std::printf ("%s | %s | %s | %s | peak %.4g at %.4f s | onsets %.4g%s\n", failed ? "FAIL" : "pass",
                         describe (patches[n]).toRawUTF8(), cases[k].name.toRawUTF8(), cases[k].controllers.empty() ? "jump" : "controller",
                         (double) outcome.peak, outcome.peakSeconds, (double) player.onsetPeak(),
                         outcome.cut ? (" | cut at " + juce::String (outcome.cutSeconds, 2) + " s").toRawUTF8() : "");
        }
        std::fflush (stdout);
    }
    std::printf ("shard %d: %d of %d fail\n", shard, failures, runs);
}

namespace RandomPatchJumps
{
    // The test's name for a patch in its table.
    inline void PrintTo (const Patch& patch, std::ostream* stream) { *stream << describe (patch); }
}

// One patch for each type at each rate, the draws taking turns, half with
// their settings drawn too.
class RandomPatchJumpsOnAPatch : public ::testing::TestWithParam<Patch> {};

TEST_P (RandomPatchJumpsOnAPatch, NoBurstNoCutWhenTheSpringsJump)
{
    const auto& patch = GetParam();
    Player player (patch);
    ASSERT_TRUE (player.isReady()) << player.error();

    const auto cases = springCases();
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const auto outcome = run (player, cases[k], patch.seed * 131u + (std::uint32_t) k);
        EXPECT_FALSE (player.fails (outcome)) << describe (patch) << ", " << cases[k].name << ": peak " << outcome.peak
                                              << " at " << outcome.peakSeconds << " s, onsets " << player.onsetPeak()
                                              << (outcome.cut ? ", cut at " + juce::String (outcome.cutSeconds) + " s" : juce::String());
    }
}

namespace
{
    std::string patchName (const ::testing::TestParamInfo<Patch>& info)
    {
        return "type" + std::to_string (info.param.type) + "at" + std::to_string ((int) info.param.rate)
               + "seed" + std::to_string (info.param.seed);
    }
}

INSTANTIATE_TEST_SUITE_P (FarFromTheDefaults, RandomPatchJumpsOnAPatch, ::testing::ValuesIn (patchTable (1, 35000u)), patchName);

// A spring that joins the driven heavy bar 4 to the light bar 3, both loud:
// stiffened at once, it swings the heavy bar's energy into the light one.
INSTANTIATE_TEST_SUITE_P (FarFromTheDefaultsHeavyBarBesideALightOne, RandomPatchJumpsOnAPatch,
                          ::testing::Values (Patch { 4, 88200.0, Draw::extremes, true, 71073u }), patchName);
