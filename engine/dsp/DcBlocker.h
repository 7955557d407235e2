#pragma once

// First-order DC blocker y = x - x[-1] + r * y[-1]. The pole radius r sets how
// low the blocked band reaches: 0.995 after the resonator outputs and the
// drive, 0.993 after the ladder filter, 0.9993 on the four output channels.
struct DcBlocker
{
    explicit DcBlocker (double poleRadius = 0.995) : coefficient (poleRadius) {}

    void reset() { previousInput = previousOutput = 0.0; }

    double process (double input)
    {
        const double output = input - previousInput + coefficient * previousOutput;
        previousInput = input;
        previousOutput = output;
        return output;
    }

    double coefficient;
    double previousInput = 0.0;
    double previousOutput = 0.0;
};
