#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/resonator/Resonator.h"
#include "engine/dsp/StencilRows.h"
#include "engine/voices/StringVoice.h"

// The vector rows must give the scalar row's bits in every lane, whatever the
// alignment of the first row and however many rows the peel, the vector loop
// and the tail each take. This file is compiled for the baseline instruction
// set, so StencilRows::run here is the baseline code; Resonator::stepBar and
// StringVoice::stepGrid run the clone the machine picks (AVX2 where present).
namespace
{
    const StencilRows::Coefficients coefficients { 1.1, 0.7, -0.05, -0.9, 0.02 };
    constexpr double endCentre = 0.3;

    std::uint64_t bitsOf (double value)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // Three levels in one 64-byte aligned block, each offset by the same
    // number of doubles so that the first row starts at every alignment.
    struct Levels
    {
        Levels (int size, int offset, std::uint32_t seed)
        {
            const int stride = (size + offset + 7) / 8 * 8;
            storage.assign ((size_t) (3 * stride + 8), 0.0);
            double* base = storage.data();
            while ((reinterpret_cast<std::uintptr_t> (base) & 63u) != 0)
                ++base;
            next = base + offset;
            current = base + stride + offset;
            previous = base + 2 * stride + offset;

            std::mt19937 random (seed);
            std::uniform_real_distribution<double> value (-1.0, 1.0);
            for (int i = 0; i < size; ++i)
            {
                current[i] = value (random) * (i % 7 == 0 ? 1.0e-9 : 1.0);
                previous[i] = value (random);
                next[i] = -12345.0;  // every row written must overwrite it
            }
        }

        std::vector<double> storage;
        double* next = nullptr;
        double* current = nullptr;
        double* previous = nullptr;
    };
}

TEST (StencilRows, EveryRowHasTheScalarRowsBits)
{
    for (int offset = 0; offset < 8; ++offset)
        for (int rows = 0; rows <= 40; ++rows)
        {
            const int first = 2, last = first + rows - 1;
            Levels levels (last + 3, offset, (std::uint32_t) (100 * offset + rows));
            StencilRows::run (levels.next, levels.current, levels.previous, first, last, coefficients);

            for (int i = 0; i < last + 3; ++i)
            {
                const double expected = i >= first && i <= last
                                            ? StencilRows::row (levels.current, levels.previous, i, coefficients)
                                            : -12345.0;
                ASSERT_EQ (bitsOf (levels.next[i]), bitsOf (expected))
                    << "offset " << offset << " rows " << rows << " index " << i;
            }
        }
}

TEST (StencilRows, ResonatorBarsAndStringGridsMatchTheScalarScheme)
{
    // Through the cloned callers: the bar's and the string's end rows around
    // the shared interior, over sizes that leave every peel and tail length.
    for (int offset = 0; offset < 8; ++offset)
        for (const int n : { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 31, 63, 317, 399 })
        {
            SCOPED_TRACE (testing::Message() << "offset " << offset << " n " << n);
            const auto& k = coefficients;

            // A bar: points 0..n with fixed ends 0 and n, rows 1..n-1.
            {
                Levels levels (n + 1, offset, (std::uint32_t) n);
                levels.current[0] = levels.current[n] = levels.previous[0] = levels.previous[n] = 0.0;
                Resonator::stepBar (levels.next, levels.current, levels.previous, n, endCentre, k.centre,
                                    k.neighbour, k.secondNeighbour, k.previousCentre, k.previousNeighbour);
                const double* u = levels.current;
                const double* w = levels.previous;
                for (int i = 1; i <= n - 1; ++i)
                {
                    double expected = StencilRows::row (u, w, i, k);
                    if (i == 1)
                        expected = endCentre * u[1] + k.neighbour * (u[0] + u[2]) + k.secondNeighbour * u[3]
                                 + k.previousCentre * w[1] + k.previousNeighbour * (w[0] + w[2]);
                    if (i == n - 1)
                        expected = endCentre * u[n - 1] + k.neighbour * (u[n - 2] + u[n]) + k.secondNeighbour * u[n - 3]
                                 + k.previousCentre * w[n - 1] + k.previousNeighbour * (w[n - 2] + w[n]);
                    ASSERT_EQ (bitsOf (levels.next[i]), bitsOf (expected)) << "bar row " << i;
                }
            }

            // A string: interior points 1..n-1 stored at 0..n-2, ends not stored.
            if (n <= StringVoice::maxGridSize0)
            {
                const int last = n - 2;
                Levels levels (n + 3, offset, (std::uint32_t) (7 * n));
                std::vector<double> u ((size_t) n + 5, 0.0), w ((size_t) n + 5, 0.0);
                for (int i = 0; i <= last; ++i)
                {
                    u[(size_t) i + 2] = levels.current[i];
                    w[(size_t) i + 2] = levels.previous[i];
                }
                // Left over from a longer note: the rows must not read it.
                for (int i = last + 1; i < n + 3; ++i)
                    levels.current[i] = levels.previous[i] = std::numeric_limits<double>::quiet_NaN();

                StringVoice::stepGrid (levels.next, levels.current, levels.previous, n, k.centre, endCentre,
                                       k.neighbour, k.secondNeighbour, k.previousCentre, k.previousNeighbour);
                for (int i = 0; i <= last; ++i)
                {
                    const int p = i + 2;
                    const double c = i == 0 || i == last ? endCentre : k.centre;
                    const double expected = c * u[(size_t) p] + k.neighbour * (u[(size_t) p - 1] + u[(size_t) p + 1])
                                          + k.secondNeighbour * (u[(size_t) p - 2] + u[(size_t) p + 2])
                                          + k.previousCentre * w[(size_t) p]
                                          + k.previousNeighbour * (w[(size_t) p - 1] + w[(size_t) p + 1]);
                    ASSERT_EQ (bitsOf (levels.next[i]), bitsOf (expected)) << "string row " << i;
                }
                for (int i = last + 1; i < n + 3; ++i)
                    ASSERT_EQ (levels.next[i], -12345.0) << "string wrote past its interior at " << i;
            }
        }
}
