/*
 * Renders raised-cosine pulses sample by sample and checks their length, shape, restart and idle
 * output. prepare takes the sample rate, start turns hardness into a length and activates the
 * pulse, and nextSample advances it until it deactivates itself. With halfCosine set the pulse
 * only rises towards 1; without it, it rises and falls again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dsp/PulseGenerator.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

// Collects every value up to and including the call that ends the pulse.
std::vector<double> renderPulse (PulseGenerator& pulse)
{
    // The size cap keeps a pulse that never deactivates from looping forever; the length checks
    // then fail.
    std::vector<double> values;
    while (pulse.active && values.size() < 100000)
        values.push_back (pulse.nextSample());
    return values;
}

struct LengthCase
{
    double hardness;
    double sampleRate;
    int expectedLength;
};
}

TEST (PulseGenerator, LengthFollowsHardnessAndRate)
{
    // The lengths run linearly from 5 ms at hardness 0 to 0.5 ms at hardness 1, with the fraction
    // dropped: at 44.1 kHz, 0.5 gives 2.75 ms, or 121.275 samples, so 121.
    const LengthCase cases[] = {
        { 0.0, 44100.0, 220 }, { 0.0, 48000.0, 240 },
        { 0.5, 44100.0, 121 }, { 0.5, 48000.0, 132 },
        { 1.0, 44100.0, 22 },  { 1.0, 48000.0, 24 },
        // Out of range hardness behaves as the nearest bound.
        { -3.0, 44100.0, 220 }, { 7.0, 48000.0, 24 },
    };
    for (const auto& c : cases)
    {
        for (const bool halfCosine : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "hardness " << c.hardness << " rate " << c.sampleRate
                                             << " half " << halfCosine);
            PulseGenerator pulse;
            pulse.halfCosine = halfCosine;
            pulse.prepare (c.sampleRate);
            pulse.start (c.hardness);
            EXPECT_EQ (pulse.length, c.expectedLength);
            EXPECT_EQ (static_cast<int> (renderPulse (pulse).size()), c.expectedLength);
            EXPECT_FALSE (pulse.active);
            EXPECT_EQ (pulse.counter, 0);
            EXPECT_EQ (pulse.nextSample(), 0.0);
            EXPECT_EQ (pulse.halfCosine, halfCosine);
        }
    }
}

TEST (PulseGenerator, ValuesAreRaisedCosine)
{
    for (const bool halfCosine : { true, false })
    {
        for (const double hardness : { 0.0, 0.37, 0.5, 1.0 })
        {
            SCOPED_TRACE (testing::Message() << "half " << halfCosine << " hardness " << hardness);
            PulseGenerator pulse;
            pulse.halfCosine = halfCosine;
            pulse.prepare (44100.0);
            pulse.start (hardness);
            const int n = pulse.length;
            // The angle is divided by n, not n - 1, so the end angle is never rendered: the last
            // half-cosine value is (1 + cos(pi / n)) / 2, just under 1.
            const double omega = (halfCosine ? pi : 2.0 * pi) / n;
            const auto values = renderPulse (pulse);
            ASSERT_EQ (static_cast<int> (values.size()), n);
            EXPECT_NEAR (values.front(), 0.0, 1e-12);
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR (values[(size_t) i], (1.0 - std::cos (i * omega)) * 0.5, 1e-10) << "sample " << i;
            // A half-cosine pulse ends near 1, so the idle output must drop to exactly 0 and not
            // hold the last value.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ (pulse.nextSample(), 0.0);
        }
    }
}

TEST (PulseGenerator, HalfCosineRisesMonotonicallyBelowOne)
{
    PulseGenerator pulse;
    pulse.prepare (48000.0);
    pulse.start (0.2);
    const auto values = renderPulse (pulse);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GT (values[i], values[i - 1]);
    EXPECT_LT (values.back(), 1.0);
    EXPECT_GT (values.back(), 0.99);
}

TEST (PulseGenerator, FullPulseIsSymmetricAndOddLengthPeaksBelowOne)
{
    // 121 samples at 44.1 kHz (odd), 132 at 48 kHz (even).
    for (const double rate : { 44100.0, 48000.0 })
    {
        PulseGenerator pulse;
        pulse.halfCosine = false;
        pulse.prepare (rate);
        pulse.start (0.5);
        const int n = pulse.length;
        const auto values = renderPulse (pulse);
        double peak = 0.0;
        // Index 0 is left out because its mirror would be values[n], one past the end.
        for (int i = 1; i < n; ++i)
        {
            EXPECT_NEAR (values[(size_t) i], values[(size_t) (n - i)], 1e-10);
            peak = std::max (peak, values[(size_t) i]);
        }
        if (n % 2 == 1)
        {
            // With 121 samples the crest falls at 60.5, between samples 60 and 61, which share the
            // peak of about 0.9998. With 132 samples, sample 66 lands on it.
            EXPECT_LT (peak, 1.0);
            EXPECT_NEAR (values[(size_t) (n - 1) / 2], peak, 1e-12);
        }
        else
        {
            EXPECT_NEAR (values[(size_t) n / 2], 1.0, 1e-10);
        }
    }
}

TEST (PulseGenerator, NewStartCutsOffRunningPulse)
{
    PulseGenerator pulse;
    pulse.prepare (44100.0);
    pulse.start (0.0);
    for (int i = 0; i < 50; ++i)
        pulse.nextSample();
    pulse.start (1.0);
    EXPECT_EQ (pulse.counter, 0);
    EXPECT_NEAR (pulse.nextSample(), 0.0, 1e-12);
    // The added 1 is the sample already taken by the check above, leaving 21 of the 22 to render.
    EXPECT_EQ (static_cast<int> (renderPulse (pulse).size()) + 1, 22);
}

TEST (PulseGenerator, IdleAndDegenerateInputsStayFinite)
{
    PulseGenerator pulse;
    EXPECT_EQ (pulse.nextSample(), 0.0);
    pulse.prepare (0.0);
    pulse.start (std::nan (""));
    // A length of at least 1 keeps the angle step from dividing by zero, even with a rate of 0 and
    // a hardness that is not a number.
    EXPECT_GE (pulse.length, 1);
    for (const double v : renderPulse (pulse))
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_FALSE (pulse.active);
}
