#pragma once

// The bowed string's starting tuning. The grids are tuned so that their
// lowest mode sits on the note, but a bowed string does not sound its lowest
// mode: the stick-slip motion locks all the partials of the stiff, lossy
// string into one harmonic series, whose pitch lies a few cents to twenty
// cents off that mode, by an amount that changes from note to note with the
// grid's size and dispersion. Each note's grid therefore starts tuned away
// from the note by the amount measured at the default settings; from there
// the bow follows the pitch it hears (StringVoice), which also carries the
// note onto its pitch at every other setting.
namespace BowedTuning
{
    constexpr int lowestNote = 24;
    constexpr int highestNote = 84;
    constexpr int noteCount = highestNote - lowestNote + 1;
    // The inharmonicities the table was measured at; in between the tuning
    // is interpolated.
    constexpr int inharmonicityCount = 5;
    constexpr double inharmonicityStep = 25.0;

    // Cents to tune grid 0 away from the note, by model rate (44.1, 48 kHz),
    // inharmonicity (0, 25, 50, 75, 100) and note (24..84).
    extern const float gridCents[2][inharmonicityCount][noteCount];

    // The factor on a bowed note's frequencies (note, bends and their
    // targets) at a model rate and an inharmonicity (0..100).
    double gridRatio (int note, double modelRate, double inharmonicity);
}
