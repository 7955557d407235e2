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
// the stores run on 32-byte boundaries, the current level is loaded once per
// four rows on that boundary, and its neighbours at +-1 and +-2 are shuffled
// out of the aligned loads; one unaligned vector each covers the rows before
// the first boundary and after the last. Every lane computes exactly
// the scalar row's operations in the scalar row's order, so the vector rows,
// the scalar rows (runs shorter than a vector), the baseline build (which splits each vector into two
// halves) and the AVX2 clone all give the same bits; nothing may contract
// to fused multiply-adds.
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

    // Rows i..i+3 (next + i on a 32-byte boundary) from the current level's
    // vectors at i-2, i and i+2.
    __attribute__ ((always_inline)) inline void vectorRows (double* __restrict next, const double* __restrict previous,
                                                            int i, const Vector& minus2, const Vector& here,
                                                            const Vector& plus2, const VectorCoefficients& k)
    {
        // (a1, b0, a3, b2): the rows of a moved on by one.
        const Vector minus1 = __builtin_shuffle (minus2, here, Selector { 1, 4, 3, 6 });
        const Vector plus1 = __builtin_shuffle (here, plus2, Selector { 1, 4, 3, 6 });
        Vector previousHere, previousMinus1, previousPlus1;
        std::memcpy (&previousHere, previous + i, sizeof (Vector));
        std::memcpy (&previousMinus1, previous + i - 1, sizeof (Vector));
        std::memcpy (&previousPlus1, previous + i + 1, sizeof (Vector));
        const Vector result = k.centre * here + k.neighbour * (minus1 + plus1) + k.secondNeighbour * (minus2 + plus2)
                            + k.previousCentre * previousHere + k.previousNeighbour * (previousMinus1 + previousPlus1);
        std::memcpy (next + i, &result, sizeof (Vector));
    }

    // Rows i..i+3 at any alignment, every neighbour loaded on its own.
    __attribute__ ((always_inline)) inline void loadedVectorRows (double* __restrict next,
                                                                  const double* __restrict current,
                                                                  const double* __restrict previous, int i,
                                                                  const VectorCoefficients& k)
    {
        Vector minus2, here, plus2;
        std::memcpy (&minus2, current + i - 2, sizeof (Vector));
        std::memcpy (&here, current + i, sizeof (Vector));
        std::memcpy (&plus2, current + i + 2, sizeof (Vector));
        vectorRows (next, previous, i, minus2, here, plus2, k);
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

        // Rows that two vectors both cover are written twice with the same
        // bits; that costs less than finishing either end row by row.
        int i = first;
        const int misalignment = (int) ((reinterpret_cast<std::uintptr_t> (next + first) >> 3) & 3u);
        if (misalignment != 0)
        {
            loadedVectorRows (next, current, previous, first, vectorK);
            i = first + 4 - misalignment;
        }

        if (i + 3 <= last)
        {
            Vector minus2, here;
            std::memcpy (&minus2, current + i - 2, sizeof (Vector));
            std::memcpy (&here, current + i, sizeof (Vector));

            // The aligned load ahead reaches current[i+7]: while that lies
            // within the rows' reach, the +2 neighbours are shuffled from it.
            for (; i + 5 <= last; i += 4)
            {
                Vector ahead;
                std::memcpy (&ahead, current + i + 4, sizeof (Vector));
                const Vector plus2 = __builtin_shuffle (here, ahead, Selector { 2, 3, 4, 5 });
                vectorRows (next, previous, i, minus2, here, plus2, vectorK);
                minus2 = plus2;
                here = ahead;
            }

            if (i + 3 <= last)
            {
                Vector plus2;
                std::memcpy (&plus2, current + i + 2, sizeof (Vector));
                vectorRows (next, previous, i, minus2, here, plus2, vectorK);
                i += 4;
            }
        }

        if (i <= last)
            loadedVectorRows (next, current, previous, last - 3, vectorK);
    }
}
