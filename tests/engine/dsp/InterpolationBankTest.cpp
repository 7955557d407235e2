#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/dsp/InterpolationBank.h"

// Each lane of the bank must give the bits of a filter of its own, whenever
// each channel starts to sound: the bank's shared silence skip and its shared
// ring must not show in any channel.
namespace
{
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

    // Zero-stuffed tones that start at different samples per channel; channel
    // 3 gets a negative zero before its sound.
    float input (int channel, int n, int start)
    {
        if (channel == 3 && n == start - 5)
            return -0.0f;
        if (n < start || n % 2 != 0)
            return 0.0f;
        return 0.5f * std::sin (0.07f * (float) (n * (channel + 1)));
    }
}

TEST (InterpolationBank, EveryChannelHasTheBitsOfItsOwnFilter)
{
    const std::array<std::array<int, 4>, 4> startTimes { { { 0, 0, 0, 0 }, { 0, 30, 31, 200 }, { 17, 0, 400, 9 }, { 1000, 1000, 1000, 1000 } } };
    for (const auto& starts : startTimes)
    {
        SCOPED_TRACE (testing::Message() << "starts " << starts[0] << " " << starts[1] << " " << starts[2] << " " << starts[3]);
        InterpolationBank bank;
        bank.init();
        std::array<InterpolationFilter, 4> filters;
        for (auto& filter : filters)
            filter.init();

        for (int n = 0; n < 3000; ++n)
        {
            // A clear in the middle starts every channel from silence again.
            if (n == 1500)
            {
                bank.clear();
                for (auto& filter : filters)
                    filter.clear();
            }

            const int t = n % 1500;
            float samples[4];
            for (int channel = 0; channel < 4; ++channel)
                samples[channel] = input (channel, t, starts[(size_t) channel]);
            float expected[4];
            for (int channel = 0; channel < 4; ++channel)
                expected[channel] = filters[(size_t) channel].processSample (samples[channel]);

            bank.process (samples);
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_TRUE (sameBits (samples[channel], expected[channel]))
                    << "sample " << n << " channel " << channel << ": " << samples[channel] << " vs " << expected[channel];
        }
    }
}

TEST (InterpolationBank, SilenceBeforeSoundLeavesTheResponseBitForBit)
{
    // Silence after a clear skips the sums; the sound that follows must come
    // out exactly as from filters that start with it, whatever the number
    // of silent samples (the histories' ring position differs with it).
    for (const int silentSamples : { 1, 7, 16, 17, 100 })
    {
        InterpolationBank waited;
        waited.init();
        std::array<InterpolationFilter, 4> fresh;
        for (auto& filter : fresh)
            filter.init();
        for (int n = 0; n < 50; ++n)
        {
            float samples[4];
            for (int channel = 0; channel < 4; ++channel)
                samples[channel] = std::sin ((float) (n * (channel + 1)) * 0.3f);
            waited.process (samples);
        }
        waited.clear();
        for (int n = 0; n < silentSamples; ++n)
        {
            float samples[4] = {};
            waited.process (samples);
            for (const float y : samples)
            {
                ASSERT_EQ (y, 0.0f);
                ASSERT_FALSE (std::signbit (y));
            }
        }
        for (int n = 0; n < 300; ++n)
        {
            float got[4];
            for (int channel = 0; channel < 4; ++channel)
                got[channel] = n < 40 ? std::cos ((float) n * 0.2f + (float) channel) : 0.0f;
            float expected[4];
            for (int channel = 0; channel < 4; ++channel)
                expected[channel] = fresh[(size_t) channel].processSample (got[channel]);
            waited.process (got);
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_TRUE (sameBits (got[channel], expected[channel]))
                    << "silent " << silentSamples << " sample " << n << " channel " << channel;
        }
    }
}
