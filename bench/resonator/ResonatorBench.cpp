/*
 * Times the whole resonator step with input force and read-out, and next to it the bare stencil of
 * one bar. Both cases go through configure, run with denormals flushed and report grid-point
 * updates per second, so that their figures can be compared directly. Repeatable pseudo-random
 * noise drives the first case and fills the starting rows of the second.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <xmmintrin.h>

#include "engine/resonator/Resonator.h"

// Cost of the bars-and-springs resonator per model sample, the largest single
// cost of the instrument. Arguments: model rate and whether every bar sits at
// rigidity 0 (the finest grids) instead of the default rigidities.

namespace
{
    // Both lists are indexed by bar. A list shorter than numBars still compiles and leaves the
    // remaining bars at 0, so they must grow together with it.
    constexpr std::array<double, Resonator::numBars> defaultRigidities { 20.0, 10.0, 15.0, 10.0, 15.0 };
    constexpr std::array<double, Resonator::numBars> defaultMasses { 9.0, 2.0, 2.0, 1.0, 1.0 };

    // The audio thread runs with denormals flushed; measure the same way.
    struct FlushDenormals
    {
        // 0x8000 flushes denormal results to zero and 0x0040 reads denormal inputs as zero. The OR
        // leaves the other control bits as they were, and the destructor puts the saved word back.
        FlushDenormals() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
        ~FlushDenormals() { _mm_setcsr (saved); }
        unsigned saved;
    };

    void configure (Resonator& resonator, double rate, bool softest)
    {
        resonator.dt = 1.0 / rate;
        resonator.reset();
        for (int k = 0; k < Resonator::numBars; ++k)
            resonator.setBarRigidity (k, softest ? 0.0 : defaultRigidities[(size_t) k], 5.0, 60.0);
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            const double position = ResonatorLimits::defaultSpringPosition[(size_t) s];
            resonator.setSpringPositions (s, position, position);
            resonator.setSpringOn (s, true);
            resonator.setSpringLinearTerms (s, 20.0, 1.0, 40.0);
            resonator.setSpringNonlinearity (s, ResonatorLimits::defaultSpringNonlinearity[(size_t) s], 1.0);
        }
        for (int k = 0; k < Resonator::numBars; ++k)
            resonator.bars[(size_t) k].mass = defaultMasses[(size_t) k];
        resonator.setInputBar (0);
        resonator.setInputMovement (40.0);
    }

    // Interior points written per step, the stencil's unit of work.
    std::int64_t pointsPerSample (const Resonator& resonator)
    {
        std::int64_t points = 0;
        // Points 1 to gridSize - 1 count and the two end points do not: a grid size of 487 gives
        // 486.
        for (const ResonatorBar& bar : resonator.bars)
            points += bar.gridSize - 1;
        return points;
    }

    double nextNoise (std::uint32_t& seed)
    {
        // The unsigned product wraps modulo 2^32 by design. Read as signed and scaled, the seed
        // gives a value from -1 up to just below 1: seed 1 becomes 1015568748, which returns about
        // 0.473.
        seed = seed * 1664525u + 1013904223u;
        return (double) (std::int32_t) seed * (1.0 / 2147483648.0);
    }

    void resonatorSample (benchmark::State& state)
    {
        const FlushDenormals flush;
        auto resonator = std::make_unique<Resonator>();
        configure (*resonator, (double) state.range (0), state.range (1) != 0);

        std::array<float, Resonator::numOutputs> outputs {};
        std::uint32_t seed = 1u;
        for (auto _ : state)
        {
            resonator->step();
            // Fresh force of at most 0.1 in magnitude at every step keeps the bars moving however
            // long the run lasts.
            resonator->applyInputForce (0.1 * nextNoise (seed));
            resonator->readOutputs (outputs.data());
            benchmark::DoNotOptimize (outputs.data());
            benchmark::ClobberMemory();
        }

        const std::int64_t points = pointsPerSample (*resonator);
        state.counters["points"] = (double) points;
        state.counters["updates/s"] = benchmark::Counter ((double) points * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate);
    }

    // The stencil alone on one bar's grid, without springs or read-outs: the
    // figure to hold against the core's arithmetic throughput.
    void stencilOnly (benchmark::State& state)
    {
        const FlushDenormals flush;
        // The grid size comes from the argument, but the coefficients come from bar 0. The
        // resonator's rows must have room for the largest size registered below.
        const int gridSize = (int) state.range (0);
        auto resonator = std::make_unique<Resonator>();
        configure (*resonator, 48000.0, true);
        const ResonatorBar& bar = resonator->bars[0];

        std::uint32_t seed = 7u;
        double* levels[3] = { resonator->newest[0], resonator->current[0], resonator->previous[0] };
        for (double* level : levels)
            for (int i = 1; i < gridSize; ++i)
                level[i] = 1e-3 * nextNoise (seed);

        for (auto _ : state)
        {
            // Rotates the three time levels without copying: rows A, B, C become C, A, B. The
            // oldest row is overwritten next, so the stencil never writes into a row it still
            // reads. Only these local pointers move, not the resonator's own.
            double* const recycled = levels[2];
            levels[2] = levels[1];
            levels[1] = levels[0];
            levels[0] = recycled;
            Resonator::stepBar (levels[0], levels[1], levels[2], gridSize, bar.endCentre, bar.centre,
                                bar.neighbour, bar.secondNeighbour, bar.previousCentre, bar.previousNeighbour);
            benchmark::ClobberMemory();
        }
        state.counters["updates/s"] = benchmark::Counter ((double) (gridSize - 1) * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate);
    }
}

BENCHMARK (resonatorSample)
    ->ArgNames ({ "rate", "rigidity0" })
    ->Args ({ 44100, 0 })
    ->Args ({ 44100, 1 })
    ->Args ({ 48000, 0 })
    ->Args ({ 48000, 1 });

BENCHMARK (stencilOnly)->ArgName ("points")->Arg (487)->Arg (769)->Arg (1405);
