#pragma once

#include <cstdint>

#include "engine/dsp/IeeeArithmetic.h"

// Tempo-synchronised echo: one second of single-precision delay line at
// 48 kHz plus two samples, read at a fractional position one sample behind
// the write, with a 2 kHz first-order low-pass in the feedback path.
struct TempoDelay
{
    static constexpr int32_t lineLength = 48002;

    // Model sample rate; clears the line and the filter and sets the filter's
    // coefficient. The read and write positions run on where they stand.
    void prepare (double sampleRate);

    // Clears the line and the filter state; positions run on.
    void reset();

    // Tempo in beats per minute; tempos below 60 count as 60.
    void setBpm (double newBpm);

    // Notes per beat: 1 a whole beat, 2 a half, 3 a third (triplets), 4 a
    // quarter of a beat. Values outside 1..4 are taken as the nearest of them.
    void setNoteDivision (int newDivision);

    // One frame: reads the echo, filters it, writes input and filtered echo
    // back, and returns the dry input with the echo added.
    double processSample (double x);

    // Recomputes delaySamples and moves the read position behind the write.
    void updateLength();

    float buffer[lineLength] {};
    float fs = 44100.0f;
    float readPosition = 0.0f;      // 0..lineLength
    float delaySamples = 0.0f;
    int32_t writeIndex = 0;         // 0..lineLength - 1
    double feedback = 0.2;
    double bpm = 60.0;
    double filterState = 0.0;
    double filterCoefficient = 0.0;
    static constexpr double pi = 3.14159265358979323846;
    double division = 1.0;
    double sendLevel = 0.3;
};
