/*
 * Times the sawtooth pool with all voices and with a single note, and the striker bank at a slow
 * and a fast rate. Each case starts its notes before the loop and never releases them, so every
 * iteration renders one sample of held sound and the reported counter is the time for that sample.
 */
#include <benchmark/benchmark.h>

#include "engine/voices/SawVoicePool.h"
#include "engine/voices/StrikerBank.h"

// Cost per model sample of the sawtooth and striker excitations under full
// load: every voice sounding, every striker held.

namespace
{
    void sawPolySevenVoices (benchmark::State& state)
    {
        // A flag rather than a rate: 1 selects 44100 Hz and 0 selects 48000 Hz.
        const bool is44k = state.range (0) != 0;
        SawVoicePool pool;
        pool.prepare (1.0 / (is44k ? 44100.0 : 48000.0));
        pool.poly = true;
        pool.reset();
        pool.setTone (0.7);
        // One note for each voice, all at different pitches: 48, 53, 58 and so on in steps of
        // five.
        for (int i = 0; i < SawVoicePool::numVoices; ++i)
            pool.noteOn (48 + 5 * i, 0, 0.8, 0.0);
        pool.setVibratoDepth (0.5);

        double out = 0.0;
        for (auto _ : state)
        {
            pool.renderMix (out);
            benchmark::DoNotOptimize (out);
        }
        state.SetItemsProcessed (state.iterations());
        state.counters["ns/sample"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void sawMono (benchmark::State& state)
    {
        SawVoicePool pool;
        pool.prepare (1.0 / 48000.0);
        pool.reset();
        // A single note with poly left at its default; set against the case above, it shows what
        // the further voices cost.
        pool.noteOn (60, 0, 0.8, 0.0);
        double out = 0.0;
        for (auto _ : state)
        {
            pool.renderMix (out);
            benchmark::DoNotOptimize (out);
        }
        state.counters["ns/sample"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // All thirty strikers held; at 55 Hz a pulse runs most of the time, at
    // 1 Hz the pulse oscillators are mostly idle.
    void strikersAllHeld (benchmark::State& state)
    {
        const double rate = static_cast<double> (state.range (0));
        StrikerBank bank;
        bank.prepare (false);
        bank.setRate (rate);
        for (auto& striker : bank.strikers)
            striker.jitterDepth = 1.0;
        // Both end notes are included. The third argument rises by 0.03 per note, so thirty notes
        // run from 0.1 to 0.1 + 0.03 * 29 = 0.97.
        for (int note = StrikerBank::lowestNote; note <= StrikerBank::highestNote; ++note)
            bank.noteOn (note, 0, 0.1 + 0.03 * (note - StrikerBank::lowestNote));

        double g0 = 0, g1 = 0, g2 = 0, g3 = 0, g4 = 0;
        for (auto _ : state)
        {
            bank.process (g0, g1, g2, g3, g4);
            benchmark::DoNotOptimize (g0);
            benchmark::DoNotOptimize (g4);
        }
        state.counters["ns/sample"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (sawPolySevenVoices)->Arg (1)->Arg (0)->ArgName ("is44k");
BENCHMARK (sawMono);
BENCHMARK (strikersAllHeld)->Arg (1)->Arg (55)->ArgName ("rateHz");
