#pragma once

#include "engine/voices/Striker.h"

#include <cstdint>

// Thirty strikers on the notes 36 to 65, six per resonator bar: notes 36..41
// strike bar 0, 42..47 bar 1, and so on up to 60..65 on bar 4. Each model
// sample yields the summed force of every group.
struct StrikerBank
{
    static constexpr int numStrikers = 30;
    static constexpr int numGroups = 5;
    static constexpr int strikersPerGroup = numStrikers / numGroups;
    static constexpr int lowestNote = 36;
    static constexpr int highestNote = lowestNote + numStrikers - 1;
    static constexpr double minimumRate = 1.0;    // Hz
    static constexpr double maximumRate = 55.0;

    StrikerBank();

    // is44k selects the 44.1 kHz model rate, otherwise 48 kHz.
    void prepare (bool is44k);
    void reset();
    void setRate (double newRate);
    void noteOn (int midiNote, int channel, double hardness);
    void noteOff (int midiNote);
    // Every striker finishes its cycle and stops, as at its note-off.
    void releaseAll();
    void setHardness (double value, int channel);
    void process (double& g0, double& g1, double& g2, double& g3, double& g4);

    static int groupOfNote (int midiNote) { return (midiNote - lowestNote) / strikersPerGroup; }

    Striker strikers[numStrikers];      // striker k plays note 36 + k, in group k / 6
    int32_t strikeChannels[numStrikers];  // MIDI channel of each note with MPE, -1 for none
    double rate = 1.0;                  // strike rate, Hz
    bool mpe = false;

private:
    double groupForce (int group);
};
