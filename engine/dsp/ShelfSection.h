#pragma once

// Second-order shelving section (the EQ's low and high shelves and the
// ladder filter's wah shelf). y = (b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2) * norm.
struct ShelfSection
{
    // Model time step in seconds; clears the signal state.
    void prepare (double timeStep)
    {
        dt = timeStep;
        reset();
    }

    void reset() { x1 = x2 = y1 = y2 = 0.0; }

    double processSample (double x)
    {
        const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) * norm;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    double y1 = 0.0, y2 = 0.0;   // last two outputs
    double x1 = 0.0, x2 = 0.0;   // last two inputs
    // A pass-through until a setter runs.
    double norm = 1.0, a1 = 0.0, a2 = 0.0, b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double dt = 1.0 / 48000.0;
};

// Low shelf: gain gainDb at DC, unity at Nyquist, half the gain in dB at the
// corner frequency. Only the coefficients change; the signal state stays.
void setLowShelf (ShelfSection& section, double frequency, double gainDb);

// High shelf: unity at DC, gainDb at Nyquist, half the gain in dB at the corner.
void setHighShelf (ShelfSection& section, double frequency, double gainDb);
