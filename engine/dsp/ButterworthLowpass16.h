#pragma once

// Coefficients of a 16th-order Butterworth low-pass made by the bilinear
// transform s = (1 - 1/z) / (1 + 1/z). The transfer function is
//   H(z) = (b[0] + b[1]/z + ... + b[16]/z^16) / (1 + a[1]/z + ... + a[16]/z^16)
// with unity gain at DC and all sixteen zeros at Nyquist, so b[k] is b[0]
// times the binomial coefficient (16 over k). a[0] is 1.
struct ButterworthLowpass16
{
    static constexpr int order = 16;
    double b[order + 1];
    double a[order + 1];
};

// prewarpedCutoff is tan(pi * fc / fs), the analogue corner that the bilinear
// transform maps onto the digital -3 dB point fc. A quarter of the sample rate
// prewarps to exactly 1, which makes every odd-order denominator term vanish.
ButterworthLowpass16 designButterworthLowpass16 (double prewarpedCutoff);

// tan(pi * cutoffFraction), cutoffFraction being fc / fs in 0..0.5.
double prewarpCutoff (double cutoffFraction);

// The recursion both 16th-order filters run: the coefficients without a[0] and
// the past inputs and outputs. Each history is stored twice in a row, so the
// last 16 values always lie contiguous from historyIndex on (newest first)
// without shifting. The filters add their own sums over it.
struct Lowpass16Recursion
{
    static constexpr int order = ButterworthLowpass16::order;

    // Designs the coefficients and clears the histories. Not for the audio thread.
    void design (double prewarpedCutoff);

    // Clears the histories only.
    void clear();

    const double* pastInputs() const { return inputHistory + historyIndex; }
    const double* pastOutputs() const { return outputHistory + historyIndex; }

    void push (double input, double output)
    {
        historyIndex = (historyIndex + order - 1) % order;
        inputHistory[historyIndex] = inputHistory[historyIndex + order] = input;
        outputHistory[historyIndex] = outputHistory[historyIndex + order] = output;
    }

    double a[order] {};   // a1..a16
    double b[order] {};   // b1..b16
    double b0 = 0.0;
    double inputHistory[2 * order] {};
    double outputHistory[2 * order] {};
    int historyIndex = 0;
};
