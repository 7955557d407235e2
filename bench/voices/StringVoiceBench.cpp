// Seven string/bar voices sounding: time per model sample (one advance and
// one read-out of every voice), as the frame renderer drives them.
#include <benchmark/benchmark.h>

#include <memory>
#include <xmmintrin.h>

#include "engine/voices/StringVoicePool.h"

namespace
{
enum Mode
{
    plucked,
    bowed,
    bar
};

enum Register
{
    middle,       // a chord around middle C
    low,          // the lowest notes: the largest grids
    middleMoving  // middle chord with a bend and vibrato: coefficients every sample
};

const int middleChord[StringVoicePool::voiceCount] = { 48, 52, 55, 60, 64, 67, 72 };
const int lowChord[StringVoicePool::voiceCount] = { 24, 26, 28, 29, 31, 33, 36 };

void startChord (StringVoicePool& pool, Mode mode, Register chordRegister)
{
    const int* chord = chordRegister == low ? lowChord : middleChord;
    for (int v = 0; v < StringVoicePool::voiceCount; ++v)
    {
        // Started voice by voice: through the pool the seventh note would cut
        // one short.
        StringVoice& voice = pool.voices[v];
        const int m = chord[v];
        voice.setNote (pool.frequencyOf (m), pool.frequencyOf (m + 2), pool.frequencyOf (m >= 26 ? m - 2 : m),
                       pool.frequencyOf (m + 14), pool.frequencyOf (m + 10), 7.0, 50.0, 20.0, 30.0, mode == bar,
                       1.0);
        voice.noteOn (0.8);
        if (chordRegister == middleMoving)
        {
            voice.bend = 0.3;
            voice.vibratoDepth = 0.5;
        }
    }
}

void BM_StringVoices (benchmark::State& state)
{
    // The processor renders with denormals flushed.
    const unsigned int savedCsr = _mm_getcsr();
    _mm_setcsr (savedCsr | 0x8040);

    const auto mode = static_cast<Mode> (state.range (0));
    const auto chordRegister = static_cast<Register> (state.range (1));
    auto pool = std::make_unique<StringVoicePool>();
    pool->prepare (44100.0);
    pool->bowed = mode == bowed;
    pool->pitchedBar = mode == bar;
    for (auto& voice : pool->voices)
        voice.bowed = mode == bowed;
    startChord (*pool, mode, chordRegister);

    int sinceStrike = 0;
    for (auto _ : state)
    {
        for (auto& voice : pool->voices)
            voice.advance();
        double sum = 0.0;
        for (auto& voice : pool->voices)
            sum += voice.nextSample (0.7);
        benchmark::DoNotOptimize (sum);

        // Strike again every second so that the strings keep sounding.
        if (++sinceStrike == 44100)
        {
            sinceStrike = 0;
            for (auto& voice : pool->voices)
            {
                voice.noteOn (0.8); // clears the vibrato depth
                if (chordRegister == middleMoving)
                    voice.vibratoDepth = 0.5;
            }
        }
    }

    int gridPoints = 0;
    for (const auto& voice : pool->voices)
        gridPoints += voice.gridSize[0] + (mode == bowed ? 0 : voice.gridSize[1]);
    state.counters["gridPoints"] = gridPoints;
    state.SetLabel (mode == plucked ? "plucked" : (mode == bowed ? "bowed" : "bar"));
    _mm_setcsr (savedCsr);
}
}

BENCHMARK (BM_StringVoices)
    ->ArgNames ({ "mode", "register" })
    ->ArgsProduct ({ { plucked, bowed, bar }, { middle, low, middleMoving } });
