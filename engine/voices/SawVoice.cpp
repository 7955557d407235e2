#include "engine/voices/SawVoice.h"

#include <cmath>

double SawVoice::clampFrequency (double hz)
{
    if (! (hz >= minimumFrequency))
        return minimumFrequency;
    return hz > maximumFrequency ? maximumFrequency : hz;
}

double SawVoice::noteFrequency (double midiNote)
{
    return clampFrequency (440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0));
}

void SawVoice::prepare (double timeStep)
{
    dt = timeStep;
    phaseIncrementPerHz = twoPi * dt;
    vibrato.prepare (dt);
    vibrato.start (vibratoRate);
    tone = toneTarget;
    brightness = brightnessTarget;
    phase = 0.0;
    glideStep = 0.0;
    frequency = targetFrequency;
    vibratoDepth = 0.0;
    envelope.prepare (dt);
    envelope.reset();
    reset();
}

void SawVoice::reset()
{
    active = false;
    frequency = targetFrequency;
    tone = toneTarget;
    brightness = brightnessTarget;
    phase = 0.0;
    glideStep = 0.0;
    vibratoDepth = 0.0;
    // The vibrato starts over at phase 0 but keeps the rate of its current
    // cycle, so consecutive notes do not all wobble alike.
    vibrato.restartCycle (vibrato.omega);
    envelope.reset();
}

void SawVoice::noteOn (int midiNote, bool glide)
{
    note = midiNote;
    const double target = noteFrequency (note);
    targetFrequency = target;
    if (glide && glideTime >= 0.001)
    {
        glideStep = (target - frequency) * dt / glideTime;
    }
    else
    {
        frequency = target;
        glideStep = 0.0;
    }

    // A decay time above 10 ms makes a percussive note that ends by itself;
    // otherwise the note holds at full level until released.
    envelope.start (attackTime, decayTime, decayTime > 0.01 ? 0.0 : 1.0, releaseTime);
    active = true;
}

void SawVoice::setGlideTarget (double targetHz, double time)
{
    targetFrequency = clampFrequency (targetHz);
    if (! (time >= 0.001))
    {
        frequency = targetFrequency;
        glideStep = 0.0;
    }
    else
    {
        glideStep = (targetFrequency - frequency) * dt / time;
    }
}

void SawVoice::pitchBend (double bend, bool glide)
{
    if (! active)
        return;

    const double bentHz = 440.0 * std::pow (2.0, (2.0 * bend + note - 69.0) / 12.0);
    if (glide)
    {
        setGlideTarget (bentHz, glideTime);
    }
    else
    {
        targetFrequency = frequency = clampFrequency (bentHz);
        glideStep = 0.0;
    }
}

double SawVoice::nextSample()
{
    if (! active)
        return 0.0;

    const double level = envelope.tick();

    if (std::abs (brightnessTarget - brightness) > slewStep)
        brightness += brightness < brightnessTarget ? slewStep : -slewStep;
    if (std::abs (toneTarget - tone) > slewStep)
        tone += tone < toneTarget ? slewStep : -slewStep;

    // Closed form of sum_k (-a)^k sin((k+1) phase): partials fall by the factor
    // a per harmonic. The sum converges for a < 1 but never ends, so it is not
    // band-limited: harmonic n, at a^(n - 1) times the fundamental, folds
    // back once it passes the Nyquist frequency.
    const double s = std::sin (phase);
    const double q = std::cos (phase);
    const double a = brightness;
    const double wave = s / (1.0 + a * a + 2.0 * a * q);

    if (std::abs (glideStep) > 1e-8)
    {
        frequency += glideStep;
        if (std::abs (targetFrequency - frequency) < std::abs (glideStep))
            glideStep = 0.0;
    }
    else if (vibratoDepth > 0.005)
    {
        const double lfo = vibrato.nextSample();
        frequency = targetFrequency * (1.0 + lfo * vibratoSpan * vibratoDepth);
    }

    phase += frequency * phaseIncrementPerHz;
    if (phase > twoPi)
        phase -= twoPi;

    // Brighter tone settings carry more energy in the upper partials; the
    // divisor keeps the loudness roughly even across the tone range.
    const double out = wave * level / (3.0 * tone + 2.0);

    if (level < silenceLevel)
        reset();
    return out;
}
