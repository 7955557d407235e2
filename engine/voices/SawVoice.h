#pragma once

#include "engine/dsp/JitterLFO.h"
#include "engine/dsp/LinearADSR.h"

// One voice of the sawtooth excitation: a sawtooth-like oscillator in closed
// form whose partials fall geometrically, with portamento, a chaotic vibrato
// and a linear amplitude envelope. It is not band-limited: the series has no
// last partial, and those above the model's Nyquist frequency fold back,
// weaker the darker the tone. Tone and brightness move towards their targets
// by a fixed step per sample so that timbre changes never click.
struct SawVoice
{
    static constexpr double twoPiConstant = 6.283185307179586476925286766559;
    // Lowest and highest pitch a voice plays (C1 and about D#6): below, the
    // resonator's bars get no usable fundamental; above, ever stronger
    // partials pass the model's Nyquist frequency and fold back.
    static constexpr double minimumFrequency = 32.7;
    static constexpr double maximumFrequency = 1244.51;
    static constexpr double slewStep = 0.00003;          // per sample
    static constexpr double silenceLevel = 0.00001;      // envelope level that frees the voice
    static constexpr double vibratoRate = 5.8;           // Hz
    static constexpr double vibratoSpan = 0.024;         // frequency deviation at full depth

    // Clamps a frequency into the playable range; a NaN becomes the lowest pitch.
    static double clampFrequency (double hz);
    // Equal-tempered frequency of a (possibly fractional) MIDI note, clamped.
    static double noteFrequency (double midiNote);

    // Model time step; sets every coefficient, restarts the vibrato at its
    // nominal rate and leaves the voice silent.
    void prepare (double timeStep);

    void reset();
    void noteOn (int midiNote, bool glide);
    void setGlideTarget (double targetHz, double time);
    // Bend in wheel units, two semitones per unit, relative to the voice's note.
    void pitchBend (double bend, bool glide);
    double nextSample();

    JitterLFO vibrato;
    double dt = 1.0 / 48000.0;
    double twoPi = twoPiConstant;
    double phaseIncrementPerHz = twoPiConstant / 48000.0;
    double targetFrequency = 110.0;
    double frequency = 110.0;
    double glideStep = 0.0;          // Hz per sample
    double brightnessTarget = 0.83;
    double toneTarget = 0.7;
    double phase = 0.0;              // radians
    double vibratoDepth = 0.0;       // 0..1
    double brightness = 0.83;
    double tone = 0.7;
    LinearADSR envelope;
    double attackTime = 0.03;        // seconds
    double decayTime = 0.0;
    double releaseTime = 0.2;
    double note = 1.0;               // MIDI note of the voice
    double glideTime = 0.03;         // seconds
    bool active = false;
};
