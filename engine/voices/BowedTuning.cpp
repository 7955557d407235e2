/*
 * Holds a table of measured detunings in cents and turns one lookup in it into a frequency factor.
 * The model rate picks one of two blocks, the note picks a place within a row, and the
 * inharmonicity picks two neighbouring rows to blend. The lookup keeps no state and only reads the
 * table, so calls may come in any order. The header's constants size the array and also bound the
 * indices, so table and constants must change together. A row with too many values does not
 * compile, but one with too few does: C++ fills the rest with zeros, which read as no detuning.
 */
#include "engine/voices/BowedTuning.h"

#include <algorithm>
#include <cmath>

namespace BowedTuning
{
// Measured by tools/bowed-tuning/BowedTuningTable.cpp (skarnvel_bowed_tuning),
// which plays each note on a bowed voice at the default settings (velocity
// 100), without this table and with the bow's own retuning off, and finds
// the grid detune at which it sounds on its pitch. Run it again, and paste
// its rows here, whenever the string voice's scheme, its bow or its grid
// sizes change. A few notes at inharmonicity 25 and 100 have no detune that
// reaches the note (the pitch jumps over it where the grid changes size) and
// start up to 8 cents off; the bow's retuning takes them the rest of the way.
const float gridCents[2][inharmonicityCount][noteCount] = {
    {   // 44100 Hz
        {   // inharmonicity 0, notes 24..84
             -1.39f, -10.02f, -10.47f, -11.28f,  -2.44f,  -2.54f,  -8.40f,  -8.84f,  -2.69f,  -2.75f,
             -2.49f,  -2.50f, -11.50f,  -2.73f,  -3.19f,  -3.23f,  -4.04f,  -4.03f,  -2.89f,  -7.85f,
             -8.86f,  -6.75f,  -3.80f,  -3.29f,  -3.52f,  -3.69f,  -7.94f,  -6.74f,  -8.54f,  -7.94f,
             -3.32f,  -6.80f,  -4.77f,  -6.46f,  -6.96f,  -6.18f,  -6.51f,  -6.09f,  -4.12f,  -7.44f,
             -6.31f,  -6.35f,  -5.25f,  -1.56f,  -2.69f,  -1.88f,   0.13f,  -1.22f,  -0.87f,   1.07f,
              1.75f,   0.06f,   3.56f,   6.50f,   7.00f,   2.97f,   6.70f,  13.53f,   3.13f,   2.80f,
             10.27f,
        },
        {   // inharmonicity 25, notes 24..84
             -1.50f, -12.46f, -12.31f, -12.11f,  -1.25f,  -0.65f,  -0.25f,  -4.64f, -10.17f, -10.22f,
             -3.02f,  -3.88f,  -9.61f,  -4.48f,  -3.25f,  -7.40f,  -9.74f,  -3.46f,  -9.56f,  -9.18f,
             -8.08f,  -7.38f,  -6.22f, -13.25f,  -5.37f, -11.10f,  -5.69f,  -9.14f,  -8.37f,  -8.63f,
             -5.80f,  -8.65f,  -7.60f, -10.66f,  -7.40f,  -9.11f,  -6.18f,  -6.06f, -10.50f,  -5.43f,
             -8.50f,  -6.04f,  -4.55f, -10.49f,  -4.81f,  -5.36f, -10.60f,  -4.69f,  -5.41f,  -8.83f,
             -3.73f,  -2.49f,   3.07f,  -2.21f,   2.00f,   0.50f,   8.25f,   0.72f,   0.81f,  -0.04f,
              6.76f,
        },
        {   // inharmonicity 50, notes 24..84
             -9.62f,  -9.75f, -11.33f, -10.77f,  -9.54f, -10.04f,  -9.55f, -12.82f, -11.69f, -10.75f,
            -15.12f, -14.37f, -12.27f, -15.28f, -13.11f, -10.39f, -15.47f, -12.86f, -14.52f, -12.93f,
            -13.26f, -12.17f, -12.60f,  -6.63f, -12.61f, -10.63f,  -7.24f,  -9.45f, -11.63f,  -9.02f,
            -10.53f,  -7.38f,  -9.15f, -10.97f,  -9.97f, -10.66f,  -8.96f,  -8.71f,  -9.61f,  -6.83f,
             -8.12f,  -7.50f,  -7.83f, -10.89f,  -7.42f, -12.96f,  -6.50f,  -7.72f,  -7.51f, -12.60f,
             -6.48f,  -3.40f,  -9.11f,  -2.88f,  -3.67f,  -0.05f,   0.50f,  -2.55f,  -2.86f,  13.75f,
              2.93f,
        },
        {   // inharmonicity 75, notes 24..84
             -8.70f,  -6.75f,   0.15f,  -3.27f,  -0.98f,   0.46f,  -4.56f,  -3.06f,  -7.43f,  -5.75f,
            -10.98f,  -1.81f,  -5.52f,  -3.50f,  -6.39f,  -4.82f,  -7.28f,  -6.55f,  -8.14f, -12.36f,
             -9.17f, -13.30f,  -9.28f, -12.59f,  -8.89f, -15.75f,  -7.25f, -11.08f, -16.55f,  -9.26f,
            -12.83f, -16.24f, -11.87f, -13.83f, -14.84f, -11.63f, -12.77f, -13.18f, -11.75f, -12.43f,
            -12.04f, -10.71f, -10.17f, -11.70f,  -9.35f, -10.66f, -12.14f,  -9.99f, -10.99f,  -8.22f,
             -8.20f,  -6.81f,  -6.55f, -14.82f,  -2.37f,  -5.49f,  -9.75f,  -1.18f,  -0.84f,   2.00f,
              5.25f,
        },
        {   // inharmonicity 100, notes 24..84
             -6.89f,  -9.88f, -10.14f, -14.34f, -12.31f, -17.34f, -15.40f, -14.89f,   3.46f, -14.90f,
            -13.15f,  -8.72f, -19.86f, -15.28f, -19.90f,   3.12f, -19.15f,   2.66f, -18.51f,   3.46f,
             -3.25f,   4.20f, -14.84f,  -8.94f, -13.13f, -17.36f,   3.49f, -14.10f, -18.64f,  -0.84f,
            -13.40f, -18.60f,  -2.57f,  -9.50f, -17.70f,  -5.00f,  -8.06f, -16.47f,  -9.77f,  -8.08f,
            -12.07f, -15.74f, -15.40f, -12.89f, -14.72f, -15.10f, -14.42f, -11.61f, -13.34f, -13.74f,
             -9.43f, -16.65f,  -9.90f, -11.72f,  -9.76f,  -7.91f,  -5.03f,  -3.82f,  -3.94f,   1.00f,
             -2.50f,
        },
    },
    {   // 48000 Hz
        {   // inharmonicity 0, notes 24..84
             -1.62f,  -2.48f, -12.02f,  -2.25f,  -4.75f,  -2.29f,  -2.61f,  -3.50f, -10.50f, -10.60f,
            -10.45f, -10.11f,  -4.21f,  -4.18f,  -8.75f,  -8.25f,  -4.10f,  -2.53f,  -2.60f,  -7.52f,
             -3.78f,  -3.92f,  -3.40f,  -3.43f,  -3.61f,  -3.63f,  -3.27f,  -4.36f,  -3.49f,  -7.97f,
             -3.43f,  -3.61f,  -6.32f,  -3.19f,  -8.47f,  -2.99f,  -8.31f,  -3.00f,  -7.67f,  -6.06f,
             -6.74f,  -5.20f,  -1.77f,  -6.49f,  -4.00f,  -5.24f,  -2.75f,  -0.61f,  -0.94f,  -1.05f,
              0.62f,   0.63f,   3.12f,   0.34f,   5.23f,   6.82f,   6.62f,  10.53f,   8.50f,   5.99f,
              4.50f,
        },
        {   // inharmonicity 25, notes 24..84
             -0.25f,  -0.75f, -11.73f,  -6.00f,   0.72f,   0.75f,   0.84f,  -2.71f,  -2.54f, -11.34f,
             -5.50f,  -9.61f,  -9.94f,  -3.25f,  -3.35f,  -9.00f,  -5.85f,  -3.62f,  -9.63f,  -9.53f,
             -5.50f,  -9.15f,  -7.09f,  -9.58f,  -6.73f,  -7.72f,  -6.64f, -13.14f,  -6.63f,  -8.14f,
             -8.22f,  -8.02f, -10.75f,  -7.92f,  -6.32f,  -7.65f,  -6.16f, -11.39f,  -6.80f,  -9.36f,
             -5.89f,  -7.25f,  -9.33f,  -4.92f,  -9.71f,  -5.51f,  -5.93f,  -8.57f, -10.48f,  -4.39f,
             -5.01f,  -7.66f,  -3.35f,  -0.95f,  -0.49f,   1.29f,  -0.50f,   3.36f,   3.21f,   2.10f,
              1.00f,
        },
        {   // inharmonicity 50, notes 24..84
             -9.22f, -11.50f, -11.00f,  -9.89f,  -9.53f, -14.90f,  -9.59f,  -8.78f, -10.98f,  -9.58f,
            -15.49f, -13.96f, -10.69f, -15.08f, -14.26f, -11.27f,  -8.41f, -12.46f,  -9.53f, -14.05f,
             -9.07f, -13.35f,  -7.13f, -12.72f,  -6.42f, -12.46f,  -6.35f, -11.64f,  -9.02f, -10.53f,
             -8.98f, -10.00f, -11.05f, -11.29f, -10.37f,  -8.76f,  -9.81f, -10.27f,  -8.54f, -10.13f,
             -7.09f,  -7.61f,  -9.64f,  -5.39f,  -6.79f,  -7.90f,  -8.14f,  -7.49f,  -6.84f,  -8.01f,
             -7.69f,  -6.58f,  -5.24f, -12.50f,  -4.44f,   0.46f,  -0.08f,   9.25f,  -0.65f,  -0.34f,
             -0.53f,
        },
        {   // inharmonicity 75, notes 24..84
             -5.50f,  -5.08f,  -3.85f,  -9.45f,  -1.31f,   0.38f,  -3.77f,  -1.90f,  -7.51f,  -5.75f,
             -3.84f,  -7.77f,  -6.08f,  -4.25f, -17.00f,  -4.67f, -16.00f,  -5.59f,  -9.71f,  -6.79f,
            -10.11f,  -7.36f, -10.88f, -14.75f, -10.82f,  -7.84f, -15.70f,  -6.89f,  -9.35f, -16.21f,
             -8.11f, -12.00f, -15.74f, -11.52f, -12.57f, -13.40f, -11.31f, -12.95f, -14.06f, -12.38f,
            -12.19f, -13.11f, -11.30f, -12.25f, -11.04f, -12.28f, -10.73f, -11.68f, -10.77f, -11.10f,
             -8.75f,  -9.49f,  -9.09f, -12.78f,  -7.88f,  -6.32f,  -7.88f,  -1.71f,  -3.93f,  -3.35f,
             -3.85f,
        },
        {   // inharmonicity 100, notes 24..84
            -10.25f, -16.77f,  -9.25f,  -6.66f, -11.94f,  -9.09f, -14.97f, -13.64f,   5.24f, -15.81f,
              1.75f, -13.75f, -14.66f, -15.75f, -16.84f, -17.82f, -17.54f, -17.14f, -20.29f,  -4.25f,
              4.40f,   0.53f, -18.71f,   1.59f, -17.32f, -10.33f, -14.75f, -18.43f, -12.26f, -15.78f,
            -19.83f, -12.00f, -16.65f, -19.81f,  -4.42f, -16.28f, -14.26f,  -6.05f,  -9.88f, -17.70f,
             -7.00f, -10.17f, -16.40f, -14.76f, -11.77f, -13.53f, -13.95f, -13.53f, -14.76f, -11.75f,
            -12.06f, -13.67f,  -9.35f, -16.04f, -14.02f, -10.75f,  -7.31f,  -8.50f,  -7.50f,  -6.68f,
             -6.02f,
        },
    },
};

// Out-of-range notes and inharmonicities take the nearest edge of the table, so each input yields
// a usable factor. For example, note 60 at 48000 Hz and inharmonicity 60 gives index 36 and
// position 2.4, which blends the rows for 50 and 75. Their values, -9.81 and -11.31 cents, weigh
// 0.6 and 0.4 and make -10.41 cents, a factor of about 0.9940.
double gridRatio (int note, double modelRate, double inharmonicity)
{
    // The threshold is the midpoint of 44100 and 48000, so a rate takes the nearer block. Nothing
    // is blended between rates: 96000 Hz uses the 48000 Hz values unchanged. A NaN rate fails the
    // comparison and lands in the second block too.
    const int rate = modelRate < 46050.0 ? 0 : 1;
    // Clamping comes before the subtraction, which keeps the index within 0..60. Note 20 therefore
    // reads the entry of note 24, and note 100 that of note 84.
    const int index = std::clamp (note, lowestNote, highestNote) - lowestNote;
    // Position counts in table rows, 0.0 to 4.0, so inharmonicity 60 becomes 2.4. NaN needs its
    // own branch because std::clamp would hand it through, its comparisons all being false, and
    // converting NaN to int below is undefined behaviour. Infinities need no such care, since the
    // clamp brings them to an end of the range.
    const double position = std::isnan (inharmonicity)
                                ? 0.0
                                : std::clamp (inharmonicity / inharmonicityStep, 0.0, inharmonicityCount - 1.0);
    // The cast rounds down because position is never negative. Stopping at 3 keeps column + 1
    // inside the table: at inharmonicity 100 position is 4.0, column stays 3 and the fraction
    // becomes 1.0, so the last row counts in full and no sixth row is read.
    const int column = std::min (static_cast<int> (position), inharmonicityCount - 2);
    const double fraction = position - column;
    // The blend is linear in cents, not in frequency. At a measured inharmonicity one weight is 0
    // and the table's value comes out as it stands. Neighbouring rows can differ in sign: note 32
    // at 44100 Hz goes from -7.43 at 75 to 3.46 at 100, so inharmonicity 90 gives about -0.90
    // cents.
    const double cents = (1.0 - fraction) * gridCents[rate][column][index]
                         + fraction * gridCents[rate][column + 1][index];
    // An octave is 1200 cents, so 0 cents gives exactly 1 and negative values lower the frequency.
    // The table's extremes, -20.29 and 13.75 cents, keep the factor between about 0.988 and 1.008.
    return std::exp2 (cents / 1200.0);
}
}
