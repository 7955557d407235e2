#pragma once

// Mid peak of the EQ: a second-order allpass whose difference from the input
// is added back, scaled, to boost or cut a band around the centre frequency.
struct PeakSection
{
    // Model time step in seconds; clears the signal state.
    void prepare (double timeStep)
    {
        dt = timeStep;
        reset();
    }

    void reset() { s1 = s2 = 0.0; }

    double processSample (double x)
    {
        const double v = x - (1.0 - ac) * d * s1 + ac * s2;
        const double allpass = (1.0 - ac) * d * s1 - ac * v + s2;
        const double y = x + (x - allpass) * K * 0.5;
        s2 = s1;
        s1 = v;
        return y;
    }

    double s1 = 0.0, s2 = 0.0;
    // A pass-through (K = 0) until the setter runs.
    double d = -1.0, ac = 0.0, K = 0.0;
    double dt = 1.0 / 48000.0;
};

// Peak of gainDb at frequency, with a bandwidth of 0.015 of the sample rate.
// At 0 dB the section passes its input unchanged. The signal state stays.
void setMidPeak (PeakSection& section, double frequency, double gainDb);
