#pragma once

#include <cstdint>
#include <cstring>

// The general row of the explicit scheme that the resonator's bars and the
// string voices share, over a run of rows:
//
//   next[i] = centre x current[i] + neighbour x (current[i-1] + current[i+1])
//           + secondNeighbour x (current[i-2] + current[i+2])
//           + previousCentre x previous[i] + previousNeighbour x (previous[i-1] + previous[i+1])
//
// for i = first..last, reading current[first-2 .. last+2] and
// previous[first-1 .. last+1] and nothing else.
//
// It is the hot loop of the whole instrument, and the compiler's own
// vectorisation of it is held back by its loads, not by its arithmetic: eight
// unaligned loads per four rows, half of them split across cache lines. Here
// the stores run a cache line at a time, and the neighbours that would
// straddle two lines are shuffled out of aligned loads; a vector or two at
// each end covers the rows before the first line and after the last. Every
// lane computes exactly the scalar row's operations in the scalar row's
// order, so the vector rows, the scalar rows (of runs shorter than a vector),
// the baseline build (which splits each vector into two halves) and the AVX2
// clone all give the same bits; nothing may contract to fused multiply-adds.
//
// Inlined into each caller's target clones, so that every clone vectorises
// for its own instruction set.
namespace StencilRows
{
    struct Coefficients
    {
        double centre, neighbour, secondNeighbour, previousCentre, previousNeighbour;
    };

    typedef double Vector __attribute__ ((vector_size (32)));
    typedef std::int64_t Selector __attribute__ ((vector_size (32)));

    __attribute__ ((always_inline)) inline double row (const double* __restrict current,
                                                       const double* __restrict previous, int i,
                                                       const Coefficients& k)
    {
        return k.centre * current[i] + k.neighbour * (current[i - 1] + current[i + 1])
             + k.secondNeighbour * (current[i - 2] + current[i + 2])
             + k.previousCentre * previous[i] + k.previousNeighbour * (previous[i - 1] + previous[i + 1]);
    }

    struct VectorCoefficients
    {
        Vector centre, neighbour, secondNeighbour, previousCentre, previousNeighbour;
    };

    // Four rows from the levels' vectors around them, each lane the scalar
    // row's operations in the scalar row's order; the centre coefficient per
    // lane, so that callers can give end rows their own.
    // The rows come back through a reference: a vector returned by value
    // would be passed differently by the baseline and the AVX2 builds.
    __attribute__ ((always_inline)) inline void rowsOf (Vector& rows, const VectorCoefficients& k, const Vector& centre,
                                                        const Vector& minus2, const Vector& minus1, const Vector& here,
                                                        const Vector& plus1, const Vector& plus2,
                                                        const Vector& previousMinus1, const Vector& previousHere,
                                                        const Vector& previousPlus1)
    {
        rows = centre * here + k.neighbour * (minus1 + plus1) + k.secondNeighbour * (minus2 + plus2)
             + k.previousCentre * previousHere + k.previousNeighbour * (previousMinus1 + previousPlus1);
    }

    // Rows i..i+3 from the current level's vectors at i-2, i-1, i, i+1 and
    // i+2; the previous level's three are loaded here.
    __attribute__ ((always_inline)) inline void vectorRows (double* __restrict next, const double* __restrict previous,
                                                            int i, const Vector& minus2, const Vector& minus1,
                                                            const Vector& here, const Vector& plus1,
                                                            const Vector& plus2, const VectorCoefficients& k)
    {
        Vector previousHere, previousMinus1, previousPlus1;
        std::memcpy (&previousHere, previous + i, sizeof (Vector));
        std::memcpy (&previousMinus1, previous + i - 1, sizeof (Vector));
        std::memcpy (&previousPlus1, previous + i + 1, sizeof (Vector));
        Vector result;
        rowsOf (result, k, k.centre, minus2, minus1, here, plus1, plus2, previousMinus1, previousHere, previousPlus1);
        std::memcpy (next + i, &result, sizeof (Vector));
    }

    // Rows i..i+3 at any alignment, every neighbour loaded on its own.
    __attribute__ ((always_inline)) inline void loadedVectorRows (double* __restrict next,
                                                                  const double* __restrict current,
                                                                  const double* __restrict previous, int i,
                                                                  const VectorCoefficients& k)
    {
        Vector minus2, minus1, here, plus1, plus2;
        std::memcpy (&minus2, current + i - 2, sizeof (Vector));
        std::memcpy (&minus1, current + i - 1, sizeof (Vector));
        std::memcpy (&here, current + i, sizeof (Vector));
        std::memcpy (&plus1, current + i + 1, sizeof (Vector));
        std::memcpy (&plus2, current + i + 2, sizeof (Vector));
        vectorRows (next, previous, i, minus2, minus1, here, plus1, plus2, k);
    }

    __attribute__ ((always_inline)) inline VectorCoefficients broadcast (const Coefficients& k)
    {
        VectorCoefficients vectors;
        vectors.centre = Vector { k.centre, k.centre, k.centre, k.centre };
        vectors.neighbour = Vector { k.neighbour, k.neighbour, k.neighbour, k.neighbour };
        vectors.secondNeighbour = Vector { k.secondNeighbour, k.secondNeighbour, k.secondNeighbour, k.secondNeighbour };
        vectors.previousCentre = Vector { k.previousCentre, k.previousCentre, k.previousCentre, k.previousCentre };
        vectors.previousNeighbour = Vector { k.previousNeighbour, k.previousNeighbour, k.previousNeighbour,
                                             k.previousNeighbour };
        return vectors;
    }

    __attribute__ ((always_inline)) inline void run (double* __restrict next, const double* __restrict current,
                                                     const double* __restrict previous, int first, int last,
                                                     const Coefficients& k)
    {
        if (last - first < 3)
        {
            for (int i = first; i <= last; ++i)
                next[i] = row (current, previous, i, k);
            return;
        }

        const VectorCoefficients vectorK = broadcast (k);

        // Up to the first cache line of the stores: an unaligned vector, then
        // an aligned one. Rows that two vectors both cover are written twice
        // with the same bits; that costs less than going row by row.
        int i = first;
        const auto offsetInLine = [&] { return (int) ((reinterpret_cast<std::uintptr_t> (next + i) >> 3) & 7u); };
        if ((offsetInLine() & 3) != 0)
        {
            loadedVectorRows (next, current, previous, first, vectorK);
            i = first + 4 - (offsetInLine() & 3);
        }
        if (offsetInLine() == 4 && i + 3 <= last)
        {
            loadedVectorRows (next, current, previous, i, vectorK);
            i += 4;
        }

        // A cache line of rows at a time. The current level's vectors at i+1
        // and i+2, i+6 and i+7 lie within the line and load whole; the other
        // neighbours would straddle two lines and come from shuffles of the
        // aligned vectors instead. The last aligned load reaches current[i+11].
        if (i + 9 <= last)
        {
            Vector minus2, here;
            std::memcpy (&minus2, current + i - 2, sizeof (Vector));
            std::memcpy (&here, current + i, sizeof (Vector));

            for (; i + 9 <= last; i += 8)
            {
                Vector plus1, plus2, secondHere, secondMinus1, ahead;
                std::memcpy (&plus1, current + i + 1, sizeof (Vector));
                std::memcpy (&plus2, current + i + 2, sizeof (Vector));
                std::memcpy (&secondHere, current + i + 4, sizeof (Vector));
                std::memcpy (&secondMinus1, current + i + 3, sizeof (Vector));
                std::memcpy (&ahead, current + i + 8, sizeof (Vector));

                // (a1, b0, a3, b2): the rows of a moved on by one.
                const Vector minus1 = __builtin_shuffle (minus2, here, Selector { 1, 4, 3, 6 });
                vectorRows (next, previous, i, minus2, minus1, here, plus1, plus2, vectorK);

                const Vector secondPlus2 = __builtin_shuffle (secondHere, ahead, Selector { 2, 3, 4, 5 });
                const Vector secondPlus1 = __builtin_shuffle (secondHere, secondPlus2, Selector { 1, 4, 3, 6 });
                vectorRows (next, previous, i + 4, plus2, secondMinus1, secondHere, secondPlus1, secondPlus2, vectorK);

                minus2 = secondPlus2;
                here = ahead;
            }
        }

        for (; i + 3 <= last; i += 4)
            loadedVectorRows (next, current, previous, i, vectorK);

        if (i <= last)
            loadedVectorRows (next, current, previous, last - 3, vectorK);
    }
}
