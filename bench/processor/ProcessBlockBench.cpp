// Whole processBlock per excitation type at 48 and 96 kHz: the default patch
// with one and with seven notes, and a heavy patch (every bar at rigidity 0,
// the ladder filter with wah, full drive, the delay). The counter
// "cpu_per_audio_s" is the CPU time spent per second of rendered audio.

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    constexpr int blockSize = 512;

    enum class Patch { defaultOneNote, defaultSevenNotes, heavySevenNotes };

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
            processor->writeParameter (ParameterIDs::drive, 1.0f);
        }

        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    }

    void renderBlocks (benchmark::State& state, int type, double rate, Patch patch)
    {
        auto processor = makeProcessor (type, rate, patch);
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        // Notes 36..65 reach every striker group; the voice pools take them all.
        const int chord[] = { 38, 43, 48, 52, 55, 60, 64 };
        const int notes = patch == Patch::defaultOneNote ? 1 : 7;
        const int retriggerBlocks = (int) rate / blockSize;  // about once a second
        int block = 0;

        for (auto _ : state)
        {
            midi.clear();
            if (block % retriggerBlocks == 0)
                for (int i = 0; i < notes; ++i)
                {
                    midi.addEvent (juce::MidiMessage::noteOff (1, chord[i]), 0);
                    midi.addEvent (juce::MidiMessage::noteOn (1, chord[i], (juce::uint8) 100), 0);
                }

            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
            ++block;
        }

        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["cpu_per_audio_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["halted"] = processor->engine().isHalted() ? 1.0 : 0.0;
    }

    void registerAll()
    {
        const char* typeNames[] = { "", "sawtooth", "plucked", "bowed", "bar", "strikers" };
        const std::pair<Patch, const char*> patches[] = { { Patch::defaultOneNote, "default_1note" },
                                                          { Patch::defaultSevenNotes, "default_7notes" },
                                                          { Patch::heavySevenNotes, "heavy_7notes" } };

        for (const double rate : { 48000.0, 96000.0 })
            for (int type = 1; type <= 5; ++type)
                for (const auto& [patch, patchName] : patches)
                {
                    const auto name = std::string ("processBlock/") + typeNames[type] + "/" + patchName + "/"
                                      + std::to_string ((int) rate);
                    benchmark::RegisterBenchmark (name.c_str(), [type, rate, patch = patch] (benchmark::State& s)
                                                  { renderBlocks (s, type, rate, patch); })
                        ->Unit (benchmark::kMicrosecond)
                        ->MinTime (0.5);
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
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return result;
}
