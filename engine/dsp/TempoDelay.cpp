#include "engine/dsp/TempoDelay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void TempoDelay::prepare (double sampleRate)
{
    fs = static_cast<float> (sampleRate);
    const double t = std::tan (pi * 2000.0 / sampleRate);
    filterCoefficient = (t - 1.0) / (t + 1.0);
    reset();
}

void TempoDelay::reset()
{
    std::fill (std::begin (buffer), std::end (buffer), 0.0f);
    filterState = 0.0;
}

void TempoDelay::setBpm (double newBpm)
{
    bpm = std::max (60.0, newBpm); // NaN counts as 60 too
    updateLength();
}

void TempoDelay::setNoteDivision (int newDivision)
{
    division = std::clamp (newDivision, 1, 4);
    updateLength();
}

void TempoDelay::updateLength()
{
    // One note of the division at the tempo, at most one second.
    const double ms = std::min (1000.0, 60.0 / bpm / division * 1000.0);
    delaySamples = static_cast<float> (ms) * 0.001f * fs;
    readPosition = static_cast<float> (writeIndex) - delaySamples;
    if (readPosition < 0.0f)
        readPosition += static_cast<float> (lineLength);
    // Only a broken sample rate could leave the line; fall back to its start.
    if (! (readPosition >= 0.0f && readPosition <= static_cast<float> (lineLength)))
        readPosition = 0.0f;
}

double TempoDelay::processSample (double x)
{
    float r = readPosition;
    const float whole = std::floor (r);
    int32_t index = static_cast<int32_t> (whole);
    const float fraction = r - whole;
    // The read position may stand exactly at the end of the line, where it
    // means the same point as 0; out-of-range values cannot occur but must
    // never index outside the line either.
    if (index >= lineLength || index < 0)
        index = 0;

    // The read lags the fractional position by one sample.
    const float lower = buffer[index == 0 ? lineLength - 1 : index - 1];
    const float upper = buffer[index];
    const float echo = (1.0f - fraction) * lower + fraction * upper;

    r = r + 1.0f;
    if (r > static_cast<float> (lineLength))
        r -= static_cast<float> (lineLength);
    readPosition = r;

    // First-order low-pass at 2 kHz (allpass-based, in double precision).
    const double w = echo - filterCoefficient * filterState;
    const double lowPassed = (w * filterCoefficient + filterState + echo) * 0.5;
    filterState = w;

    buffer[writeIndex] = static_cast<float> (x * sendLevel + lowPassed * feedback);
    if (++writeIndex >= lineLength)
        writeIndex = 0;

    return lowPassed + x;
}
