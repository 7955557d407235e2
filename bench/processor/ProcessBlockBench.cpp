// Whole processBlock per excitation type at 48 and 96 kHz: the default patch
// idle, with one and with seven notes, and a heavy patch (every bar at
// rigidity 0, the ladder filter with wah at its brightest cutoff, full drive,
// the delay, seven low notes at full velocity).
//
// Every case is held against the resonator's floor: a plain vectorised
// five-point stencil over the default grids of the five bars (interior rows
// only, no springs, no ends), the least any model frame can cost. The floor
// runs interleaved with the case, block by block, so that both see the same
// load on a shared machine. Counters, in CPU seconds per second of audio:
// "cpu_per_audio_s" for the case, "floor_per_audio_s" for the floor over the
// same audio, and "ratio" of the two. A table of all cases follows the run.

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "engine/resonator/Resonator.h"
#include "engine/dsp/TargetClones.h"
#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    constexpr int blockSize = 512;
    constexpr double modelRate = 48000.0;  // the model's rate at 48 and at 96 kHz

    enum class Patch { idle, defaultOneNote, defaultSevenNotes, heavySevenNotes };

    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    //==========================================================================
    // The floor: the interior rows of the five bars, nothing else.
    SKARNVEL_AVX2_CLONES
    void floorRows (double* __restrict next, const double* __restrict current, const double* __restrict previous,
                    int n, double centre, double neighbour, double secondNeighbour, double previousCentre,
                    double previousNeighbour)
    {
        for (int i = 2; i <= n - 2; ++i)
            next[i] = centre * current[i] + neighbour * (current[i - 1] + current[i + 1])
                    + secondNeighbour * (current[i - 2] + current[i + 2])
                    + previousCentre * previous[i] + previousNeighbour * (previous[i - 1] + previous[i + 1]);
    }

    struct Floor
    {
        Floor()
        {
            resonator->dt = 1.0 / modelRate;
            for (int k = 0; k < Resonator::numBars; ++k)
                resonator->setBarRigidity (k, ResonatorLimits::defaultRigidity[(size_t) k],
                                           ResonatorLimits::defaultSustain, ResonatorLimits::defaultTone);
            resonator->reset();

            // A small, slowly decaying start keeps the values away from zero
            // and denormals for the whole run.
            std::uint32_t seed = 1u;
            for (int k = 0; k < Resonator::numBars; ++k)
                for (double* level : { resonator->current[(size_t) k], resonator->previous[(size_t) k] })
                    for (int i = 1; i < resonator->bars[(size_t) k].gridSize; ++i)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        level[i] = 1.0e-3 * (double) (std::int32_t) seed / 2147483648.0;
                    }
        }

        void run (int samples)
        {
            for (int t = 0; t < samples; ++t)
                for (size_t k = 0; k < (size_t) Resonator::numBars; ++k)
                {
                    double* const recycled = resonator->previous[k];
                    resonator->previous[k] = resonator->current[k];
                    resonator->current[k] = resonator->newest[k];
                    resonator->newest[k] = recycled;
                    const ResonatorBar& bar = resonator->bars[k];
                    floorRows (resonator->newest[k], resonator->current[k], resonator->previous[k], bar.gridSize,
                               bar.centre, bar.neighbour, bar.secondNeighbour, bar.previousCentre,
                               bar.previousNeighbour);
                }
            benchmark::DoNotOptimize (resonator->newest[0][10]);
        }

        std::unique_ptr<Resonator> resonator = std::make_unique<Resonator>();
    };

    //==========================================================================
    std::unique_ptr<SkarnvelAudioProcessor> makeProcessor (int type, double rate, Patch patch)
    {
        auto processor = std::make_unique<SkarnvelAudioProcessor>();
        auto& state = processor->apvts.state;
        state.setProperty (ParameterIDs::etype, type, nullptr);
        state.setProperty (ParameterIDs::polyon, 1, nullptr);

        if (patch == Patch::heavySevenNotes)
        {
            for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
                state.setProperty (ParameterIDs::barStiffness (bar), 0.0, nullptr);
            state.setProperty (ParameterIDs::vcfon, 1, nullptr);
            state.setProperty (ParameterIDs::wahon, 1, nullptr);
            state.setProperty (ParameterIDs::gdon, 1, nullptr);
            state.setProperty (ParameterIDs::gdtype, 1, nullptr);
            processor->writeParameter (ParameterIDs::cutoff, 1.0f);
            processor->writeParameter (ParameterIDs::drive, 1.0f);
        }

        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    }

    struct Result
    {
        double cpu = 0.0, floor = 0.0;
        bool halted = false;
    };

    std::map<std::string, Result>& results()
    {
        static std::map<std::string, Result> table;
        return table;
    }

    void renderBlocks (benchmark::State& state, const std::string& name, int type, double rate, Patch patch)
    {
        auto processor = makeProcessor (type, rate, patch);
        Floor floor;
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        // Notes 36..65 reach every striker group; the voice pools take them
        // all. The heavy patch plays the lowest notes (the largest string
        // grids), except on the strikers, whose groups the low notes miss.
        const int spreadChord[] = { 38, 43, 48, 52, 55, 60, 64 };
        const int lowChord[] = { 24, 26, 28, 29, 31, 33, 36 };
        const bool heavy = patch == Patch::heavySevenNotes;
        const int* chord = heavy && type != 5 ? lowChord : spreadChord;
        const int notes = patch == Patch::idle ? 0 : (patch == Patch::defaultOneNote ? 1 : 7);
        const auto velocity = (juce::uint8) (heavy ? 127 : 100);
        // The chord starts about once a second and is let go a quarter of a
        // second before it starts again, so that every voice has faded (5,000
        // model samples, 10,000 bowed) and the next chord finds its voices free.
        const int retriggerBlocks = (int) rate / blockSize;
        const int releaseBlock = retriggerBlocks - (int) (0.25 * rate) / blockSize;
        const int modelSamplesPerBlock = (int) (blockSize * modelRate / rate);
        int block = 0;
        double caseSeconds = 0.0, floorSeconds = 0.0;

        for (auto _ : state)
        {
            midi.clear();
            for (int i = 0; i < notes; ++i)
            {
                if (block % retriggerBlocks == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, chord[i], velocity), 0);
                else if (block % retriggerBlocks == releaseBlock)
                    midi.addEvent (juce::MidiMessage::noteOff (1, chord[i]), 0);
            }

            const double start = threadSeconds();
            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
            const double middle = threadSeconds();
            {
                // The floor with denormals flushed, as the callback runs.
                const juce::ScopedNoDenormals noDenormals;
                floor.run (modelSamplesPerBlock);
            }
            const double end = threadSeconds();
            caseSeconds += middle - start;
            floorSeconds += end - middle;
            ++block;
        }

        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        Result result { caseSeconds / audioSeconds, floorSeconds / audioSeconds, processor->engine().isHalted() };
        state.counters["cpu_per_audio_s"] = result.cpu;
        state.counters["floor_per_audio_s"] = result.floor;
        state.counters["ratio"] = result.cpu / result.floor;
        state.counters["halted"] = result.halted ? 1.0 : 0.0;
        results()[name] = result;
    }

    // The floor alone, as a case of its own.
    void floorOnly (benchmark::State& state)
    {
        Floor floor;
        const juce::ScopedNoDenormals noDenormals;
        const int samples = blockSize;
        double seconds = 0.0;
        for (auto _ : state)
        {
            const double start = threadSeconds();
            floor.run (samples);
            seconds += threadSeconds() - start;
        }
        state.counters["floor_per_audio_s"] = seconds / ((double) state.iterations() * samples / modelRate);
    }

    const char* const typeNames[] = { "", "sawtooth", "plucked", "bowed", "bar", "strikers" };
    const std::pair<Patch, const char*> patches[] = { { Patch::idle, "idle" },
                                                      { Patch::defaultOneNote, "default_1note" },
                                                      { Patch::defaultSevenNotes, "default_7notes" },
                                                      { Patch::heavySevenNotes, "heavy_7notes" } };
    const double rates[] = { 48000.0, 96000.0 };

    std::string caseName (int type, const char* patchName, double rate)
    {
        return std::string ("processBlock/") + typeNames[type] + "/" + patchName + "/" + std::to_string ((int) rate);
    }

    void registerAll()
    {
        benchmark::RegisterBenchmark ("floor/48000", floorOnly)->Unit (benchmark::kMicrosecond)->MinTime (0.5);

        for (const double rate : rates)
            for (int type = 1; type <= 5; ++type)
                for (const auto& [patch, patchName] : patches)
                {
                    const auto name = caseName (type, patchName, rate);
                    benchmark::RegisterBenchmark (name.c_str(), [name, type, rate, patch = patch] (benchmark::State& s)
                                                  { renderBlocks (s, name, type, rate, patch); })
                        ->Unit (benchmark::kMicrosecond)
                        ->MinTime (0.5);
                }
    }

    // Ratio to the floor, and the case's own cost, of every case that ran.
    void printTable()
    {
        if (results().empty())
            return;

        std::printf ("\nratio to the floor (case / floor CPU seconds per second of audio)\n");
        std::printf ("%-10s %-16s %20s %20s\n", "type", "patch", "48 kHz", "96 kHz");
        for (int type = 1; type <= 5; ++type)
            for (const auto& [patch, patchName] : patches)
            {
                std::printf ("%-10s %-16s", typeNames[type], patchName);
                for (const double rate : rates)
                {
                    const auto found = results().find (caseName (type, patchName, rate));
                    if (found == results().end())
                        std::printf (" %20s", "-");
                    else
                        std::printf ("   %5.2f (%.3f/%.3f)%s", found->second.cpu / found->second.floor,
                                     found->second.cpu, found->second.floor, found->second.halted ? "!" : " ");
                }
                std::printf ("\n");
            }
    }
}

int main (int argc, char** argv)
{
    // The processor looks for (and may install) its presets in the user's
    // folder: keep that in a temporary one.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("skarnvel-bench-home", "", false);
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        registerAll();
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
        {
            benchmark::RunSpecifiedBenchmarks();
            printTable();
        }
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return result;
}
