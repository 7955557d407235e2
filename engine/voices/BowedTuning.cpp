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
// sizes change. A few notes at inharmonicity 100 have no detune that reaches
// the note (the pitch jumps over it where the grid changes size) and start
// up to 9 cents off; the bow's retuning takes them the rest of the way.
const float gridCents[2][inharmonicityCount][noteCount] = {
    {   // 44100 Hz
        {   // inharmonicity 0, notes 24..84
             -1.33f,  -9.15f,  -9.70f,  -9.98f, -10.48f, -10.75f, -10.80f,  -2.86f,  -2.69f,  -2.78f,
             -2.64f,  -2.93f,  -4.08f,  -9.83f,  -9.50f,  -4.04f,  -4.15f,  -2.72f,  -7.85f,  -4.00f,
             -3.86f,  -4.01f,  -3.24f,  -8.48f,  -3.61f,  -3.72f,  -6.97f,  -3.51f,  -8.44f,  -6.12f,
             -3.50f,  -6.93f,  -3.75f,  -7.90f,  -5.50f,  -7.23f,  -2.95f,  -6.09f,  -2.45f,  -7.73f,
             -6.38f,  -6.35f,  -5.68f,  -2.10f,  -6.60f,  -1.88f,  -4.05f,  -5.03f,  -0.87f,   1.07f,
              1.75f,   0.06f,   3.56f,   4.00f,   7.00f,   2.97f,   6.70f,   5.26f,   3.13f,   2.80f,
              9.74f,
        },
        {   // inharmonicity 25, notes 24..84
             -0.83f, -12.46f, -12.41f,  -0.80f,  -0.19f,   0.33f,   0.56f,  -3.17f, -10.67f, -11.21f,
             -3.50f,  -9.43f,  -8.75f,  -3.15f,  -3.71f,  -6.66f,  -7.00f,  -3.65f,  -9.50f,  -6.25f,
             -9.56f,  -7.32f,  -8.28f,  -7.14f,  -5.38f,  -6.89f,  -5.11f, -10.79f,  -5.57f,  -8.23f,
             -5.80f,  -7.96f,  -7.60f,  -9.77f,  -7.95f,  -6.50f, -12.05f,  -6.06f,  -9.90f,  -6.19f,
             -8.61f,  -6.04f,  -5.24f, -10.49f,  -6.58f,  -6.66f, -10.60f,  -4.69f,  -5.41f,  -8.83f,
             -3.73f,  -4.61f,  -5.25f,  -2.21f,  -5.00f,   0.50f,  -0.75f,   0.72f,   0.81f,  -0.04f,
              5.00f,
        },
        {   // inharmonicity 50, notes 24..84
             -9.70f, -11.50f, -10.87f, -10.16f, -10.75f,  -9.76f,  -9.16f, -11.68f, -10.25f, -14.28f,
            -15.12f, -13.04f, -14.10f, -15.82f, -12.33f,  -9.39f, -13.56f, -10.84f, -14.28f, -11.75f,
            -13.82f,  -6.53f, -13.10f,  -6.47f, -12.52f,  -6.59f, -12.22f,  -9.26f, -11.24f,  -6.97f,
            -10.11f,  -7.38f,  -9.15f, -10.97f,  -9.97f,  -9.98f, -10.30f,  -9.57f,  -9.61f,  -8.20f,
             -8.12f,  -8.82f,  -6.16f, -10.89f,  -7.42f, -12.96f,  -6.37f,  -7.72f,  -7.51f, -12.60f,
             -7.52f,  -6.49f,  -9.11f, -11.50f,  -3.67f,  -5.75f,   0.50f,  -2.55f,  -2.86f,  -2.74f,
             -1.73f,
        },
        {   // inharmonicity 75, notes 24..84
             -5.72f,  -5.58f,   0.57f,  -2.37f,  -0.28f,  -5.31f,  -3.05f,  -1.53f,  -6.94f,  -4.97f,
             -9.42f,  -6.69f,  -4.50f, -20.28f,  -5.75f,  -4.53f,  -6.20f, -10.88f,  -7.37f, -11.43f,
             -8.28f, -12.01f, -15.69f, -11.85f,  -8.75f, -15.89f,  -7.02f,  -9.66f, -16.24f,  -9.26f,
            -12.83f, -16.15f, -11.41f, -13.71f, -14.84f, -11.60f, -13.30f, -14.33f, -11.24f, -12.65f,
            -12.04f, -10.71f, -12.15f, -12.05f, -12.81f, -12.10f, -12.14f,  -9.99f, -10.99f, -10.20f,
            -10.90f,  -6.81f, -14.37f, -14.82f,  -7.90f,  -5.49f,  -9.75f,  -6.15f,  -6.06f,   2.00f,
              5.25f,
        },
        {   // inharmonicity 100, notes 24..84
              8.25f,  -9.13f,  -9.10f, -12.91f,  -9.68f, -16.50f, -14.53f,  -3.75f, -16.54f, -14.40f,
            -14.44f, -15.57f, -14.75f, -17.25f, -19.25f,   3.74f, -18.24f,   3.54f, -17.65f, -19.82f,
             -1.67f, -19.50f,  -6.00f, -17.43f, -11.73f, -16.29f,   3.49f, -12.73f, -17.25f,   0.61f,
            -13.40f, -17.14f,  -1.77f,  -6.20f, -16.96f,  -5.02f,  -6.37f, -13.50f,  -9.77f,  -7.40f,
            -10.50f, -16.28f, -13.65f, -11.36f, -13.94f, -14.75f, -14.42f, -11.61f, -13.00f, -13.74f,
             -9.43f, -10.92f,  -9.90f, -11.72f,  -9.76f,  -7.91f, -15.50f,  -9.46f,  -3.94f,   1.00f,
             -2.50f,
        },
    },
    {   // 48000 Hz
        {   // inharmonicity 0, notes 24..84
             -0.70f,  -2.04f, -10.50f, -11.03f,  -2.19f,  -2.23f,  -2.36f,  -2.53f,  -9.34f,  -9.34f,
             -9.34f,  -3.33f,  -4.00f,  -2.96f,  -8.75f,  -2.46f,  -2.50f,  -2.63f,  -3.64f,  -3.90f,
             -3.93f,  -3.74f,  -3.22f,  -8.84f,  -3.68f,  -3.39f,  -4.77f,  -3.53f,  -3.76f,  -6.78f,
             -7.31f,  -8.04f,  -3.37f,  -3.47f,  -7.75f,  -3.27f,  -8.10f,  -3.39f,  -7.65f,  -6.72f,
             -6.88f,  -5.92f,  -2.25f,  -7.72f,  -2.11f,  -5.24f,  -6.20f,  -2.07f,  -4.69f,  -1.05f,
              0.62f,   0.63f,   3.12f,   0.34f,   5.23f,   2.25f,   6.62f,   4.75f,   8.50f,   5.99f,
              1.45f,
        },
        {   // inharmonicity 25, notes 24..84
            -12.37f,   0.50f,   0.98f,   1.18f,   1.29f,   1.47f, -11.46f,  -1.75f,  -1.13f, -10.84f,
             -5.27f, -10.04f,  -9.84f,  -3.29f,  -3.71f,  -5.95f,  -4.07f,  -3.86f,  -9.50f,  -9.92f,
             -4.43f,  -9.14f,  -7.26f,  -9.38f,  -6.27f,  -9.43f,  -6.34f, -12.10f,  -6.34f,  -8.88f,
             -8.54f,  -8.49f,  -6.50f,  -8.38f,  -6.04f,  -8.26f,  -6.95f, -10.38f,  -6.39f,  -8.79f,
             -6.19f,  -5.38f,  -9.49f,  -5.74f,  -9.71f,  -7.86f,  -6.40f,  -8.57f, -10.48f,  -4.39f,
             -5.01f,  -7.66f,  -3.35f,  -4.02f,  -3.31f,   1.29f,  -1.31f,   3.36f,   3.21f,  -1.70f,
              1.00f,
        },
        {   // inharmonicity 50, notes 24..84
             -8.60f, -10.48f,  -9.98f,  -9.62f, -14.88f, -12.75f,  -9.15f, -10.60f, -10.54f,  -9.17f,
            -13.93f, -11.93f, -14.49f, -16.00f,  -9.65f, -10.52f, -14.95f, -11.52f, -14.35f, -13.84f,
            -13.85f, -13.19f, -10.40f, -12.53f,  -7.19f,  -8.29f,  -6.95f, -11.20f,  -8.64f, -10.08f,
             -8.98f,  -9.46f, -11.09f,  -9.51f, -10.06f,  -7.75f, -10.44f, -10.32f,  -8.54f,  -9.60f,
             -8.44f,  -7.90f,  -9.64f,  -7.96f,  -6.79f,  -7.90f,  -8.14f, -13.83f,  -6.69f,  -8.01f,
             -7.69f,  -6.58f,  -7.69f, -12.50f,  -4.44f, -10.97f,  -0.08f,  -3.50f,  -6.07f,  -0.34f,
             -0.53f,
        },
        {   // inharmonicity 75, notes 24..84
             -4.50f,  -2.96f,  -2.60f,  -9.14f,  -0.14f,   1.07f,  -2.75f,  -1.15f,  -7.05f,  -4.75f,
             -8.57f,  -6.71f, -11.90f,  -3.18f,  -6.41f,  -3.95f,  -7.66f,  -5.80f,  -8.78f,  -6.83f,
             -9.27f,  -7.29f,  -9.84f, -14.33f, -10.00f,  -7.17f,  -9.72f, -16.23f,  -8.30f, -12.45f,
             -8.07f, -11.00f, -14.07f, -10.38f, -12.57f, -13.90f, -11.91f, -12.95f, -12.95f, -12.38f,
            -12.93f, -12.68f, -11.30f, -12.25f, -10.88f, -12.84f,  -9.56f, -11.88f, -10.77f, -11.10f,
             -8.75f, -10.25f,  -9.09f, -11.25f,  -7.88f,  -6.32f,  -7.88f,  -6.75f,  -3.93f,  -3.35f,
             -3.85f,
        },
        {   // inharmonicity 100, notes 24..84
            -17.45f, -15.54f,  -9.00f, -11.34f,  -9.04f,  -9.57f, -13.96f, -17.44f, -16.37f, -15.04f,
              7.54f, -16.00f, -13.93f, -12.00f, -16.87f, -16.73f, -20.64f,  -9.75f, -19.94f,   1.15f,
            -19.38f,   2.02f,  -4.25f,   2.81f, -16.20f,  -9.24f, -14.00f, -18.43f, -10.97f, -15.78f,
            -18.91f, -11.25f, -15.21f,  -2.97f,  -4.42f, -15.12f, -14.26f,  -5.01f,  -8.75f, -17.70f,
             -7.12f,  -8.40f, -12.50f, -14.94f, -11.13f, -12.75f, -15.75f, -15.93f, -14.76f, -11.75f,
            -14.57f, -13.67f,  -9.35f, -16.04f, -11.00f, -10.75f, -11.81f,  -8.50f,  -7.50f,  -6.68f,
             -6.02f,
        },
    },
};

double gridRatio (int note, double modelRate, double inharmonicity)
{
    const int rate = modelRate < 46050.0 ? 0 : 1;
    const int index = std::clamp (note, lowestNote, highestNote) - lowestNote;
    const double position = std::isnan (inharmonicity)
                                ? 0.0
                                : std::clamp (inharmonicity / inharmonicityStep, 0.0, inharmonicityCount - 1.0);
    const int column = std::min (static_cast<int> (position), inharmonicityCount - 2);
    const double fraction = position - column;
    const double cents = (1.0 - fraction) * gridCents[rate][column][index]
                         + fraction * gridCents[rate][column + 1][index];
    return std::exp2 (cents / 1200.0);
}
}
