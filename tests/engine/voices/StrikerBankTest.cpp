#include <gtest/gtest.h>

#include "engine/voices/StrikerBank.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
    using Forces = std::array<double, StrikerBank::numGroups>;

    Forces step (StrikerBank& bank)
    {
        Forces g {};
        bank.process (g[0], g[1], g[2], g[3], g[4]);
        return g;
    }

    // Sample indices (counted from 1 for the first process call) at which a
    // pulse of the given group begins: its first sample is 0, so a pulse
    // starts where the force rises from 0.
    std::vector<int> pulseOnsets (StrikerBank& bank, int group, int samples)
    {
        std::vector<int> onsets;
        double previous = 0.0;
        for (int i = 1; i <= samples; ++i)
        {
            const double force = step (bank)[static_cast<size_t> (group)];
            if (previous <= 1e-9 && force > 1e-9)
                onsets.push_back (i - 1);
            previous = force;
        }
        return onsets;
    }

    StrikerBank preparedBank (bool is44k, double rate)
    {
        StrikerBank bank;
        bank.prepare (is44k);
        bank.setRate (rate);
        return bank;
    }
}

TEST (StrikerBank, CycleLengthsAtTheRateLimits)
{
    struct Case { bool is44k; double rate; int nominalPeriod; int cycle; };
    const Case cases[] = {
        { true, 1.0, 44100, 44101 },
        { true, 55.0, 801, 802 },
        { false, 1.0, 48000, 48001 },
        { false, 55.0, 872, 873 },
        { true, 0.2, 44100, 44101 },    // clamped to 1 Hz
        { false, 300.0, 872, 873 },     // clamped to 55 Hz
    };
    for (const auto& c : cases)
    {
        auto bank = preparedBank (c.is44k, c.rate);
        EXPECT_EQ (bank.strikers[0].nominalPeriod, c.nominalPeriod);
        bank.noteOn (60, 0, 0.5);
        const auto onsets = pulseOnsets (bank, 4, c.cycle * 3 + 10);
        ASSERT_EQ (onsets.size(), 4u) << "rate " << c.rate;
        EXPECT_EQ (onsets[0], 1);   // the strike's first sample is 0, its second is not
        for (size_t i = 1; i < onsets.size(); ++i)
            EXPECT_EQ (onsets[i] - onsets[i - 1], c.cycle) << "rate " << c.rate << " cycle " << i;
    }
}

TEST (StrikerBank, EachNoteStrikesItsOwnBar)
{
    for (int note = 30; note <= 70; ++note)
    {
        auto bank = preparedBank (true, 10.0);
        bank.noteOn (note, 0, 1.0);
        const auto first = step (bank);
        for (const double force : first)
            EXPECT_NEAR (force, 0.0, 1e-12) << "note " << note;   // no force on the strike's first sample

        Forces peak {};
        for (int i = 0; i < 2000; ++i)
        {
            const auto g = step (bank);
            for (size_t k = 0; k < g.size(); ++k)
                peak[k] = std::max (peak[k], g[k]);
        }
        const bool playable = note >= 36 && note <= 65;
        for (int group = 0; group < StrikerBank::numGroups; ++group)
        {
            const bool expected = playable && (note - 36) / 6 == group;
            EXPECT_EQ (peak[static_cast<size_t> (group)] > 0.0, expected) << "note " << note << " group " << group;
        }
    }
    EXPECT_EQ (StrikerBank::groupOfNote (36), 0);
    EXPECT_EQ (StrikerBank::groupOfNote (41), 0);
    EXPECT_EQ (StrikerBank::groupOfNote (42), 1);
    EXPECT_EQ (StrikerBank::groupOfNote (60), 4);
    EXPECT_EQ (StrikerBank::groupOfNote (65), 4);
}

TEST (StrikerBank, GroupForceIsTheSumOfItsStrikers)
{
    auto bank = preparedBank (false, 5.0);
    bank.noteOn (42, 0, 1.0);
    bank.noteOn (47, 0, 1.0);
    auto single = preparedBank (false, 5.0);
    single.noteOn (42, 0, 1.0);
    for (int i = 0; i < 500; ++i)
        EXPECT_DOUBLE_EQ (step (bank)[1], 2.0 * step (single)[1]);
}

TEST (StrikerBank, HardnessShapesThePulse)
{
    struct Case { double hardness; int length44k; int length48k; };
    const Case cases[] = { { 0.0, 220, 240 }, { 0.5, 121, 132 }, { 1.0, 22, 24 } };
    for (const auto& c : cases)
    {
        for (const bool is44k : { true, false })
        {
            auto bank = preparedBank (is44k, 1.0);
            bank.noteOn (50, 0, c.hardness);
            const double amplitude = c.hardness * 1.9 + 0.02;
            EXPECT_DOUBLE_EQ (bank.strikers[14].amplitude, amplitude);
            double peak = 0.0;
            int nonZero = 0;
            for (int i = 0; i < 1000; ++i)
            {
                const double force = step (bank)[2];
                peak = std::max (peak, force);
                nonZero += force > 1e-12 ? 1 : 0;
            }
            // A Hann pulse: the first sample is 0, the rest rise to the amplitude and fall.
            EXPECT_EQ (nonZero, (is44k ? c.length44k : c.length48k) - 1);
            EXPECT_NEAR (peak, amplitude, amplitude * 0.01);
            EXPECT_LE (peak, amplitude + 1e-12);
        }
    }
}

TEST (StrikerBank, JitterStaysWithinOnePercentOfThePeriod)
{
    struct Case { bool is44k; double rate; int lowest; int highest; int cycles; };
    const Case cases[] = {
        { true, 1.0, -441, 440, 60 },
        { true, 55.0, -9, 8, 3000 },
        { false, 55.0, -9, 8, 3000 },
    };
    for (const auto& c : cases)
    {
        auto bank = preparedBank (c.is44k, c.rate);
        for (auto& striker : bank.strikers)
            striker.jitterDepth = 1.0;
        bank.noteOn (36, 0, 1.0);
        auto& striker = bank.strikers[0];

        int cyclesSeen = 0, smallest = 1 << 30, largest = -(1 << 30);
        int cycleStart = 0, sample = 0;
        int expectedLength = striker.period + striker.jitter + 1;
        while (cyclesSeen < c.cycles)
        {
            step (bank);
            ++sample;
            if (striker.counter == 0)
            {
                EXPECT_EQ (sample - cycleStart, expectedLength);
                cycleStart = sample;
                expectedLength = striker.period + striker.jitter + 1;
                smallest = std::min (smallest, static_cast<int> (striker.jitter));
                largest = std::max (largest, static_cast<int> (striker.jitter));
                ++cyclesSeen;
            }
        }
        EXPECT_GE (smallest, c.lowest);
        EXPECT_LE (largest, c.highest);
        // The chaotic map spreads the draws over most of the range.
        EXPECT_LT (smallest, c.lowest / 2);
        EXPECT_GT (largest, c.highest / 2);
    }
}

TEST (StrikerBank, NoJitterAtZeroDepth)
{
    auto bank = preparedBank (true, 55.0);
    bank.noteOn (40, 0, 1.0);
    for (int i = 0; i < 802 * 20; ++i)
    {
        step (bank);
        ASSERT_EQ (bank.strikers[4].jitter, 0);
    }
}

TEST (StrikerBank, ReleaseFinishesTheCycleThenStops)
{
    auto bank = preparedBank (true, 55.0);
    bank.noteOn (45, 0, 1.0);
    const auto& striker = bank.strikers[9];
    for (int i = 0; i < 300; ++i)
        step (bank);
    bank.noteOff (45);
    EXPECT_TRUE (striker.active);
    EXPECT_TRUE (striker.releasing);
    for (int i = 300; i < 802; ++i)
        step (bank);
    EXPECT_FALSE (striker.active);
    const auto onsets = pulseOnsets (bank, 1, 5000);
    EXPECT_TRUE (onsets.empty());
}

TEST (StrikerBank, ReStrikingBeforeTheCycleEndsLeavesNoGap)
{
    auto bank = preparedBank (false, 55.0);   // cycles of 873 samples
    bank.noteOn (63, 0, 0.8);
    const auto& striker = bank.strikers[27];
    for (int i = 0; i < 500; ++i)
        step (bank);
    bank.noteOff (63);
    for (int i = 0; i < 100; ++i)
        step (bank);
    bank.noteOn (63, 0, 0.8);
    EXPECT_TRUE (striker.active);
    EXPECT_FALSE (striker.releasing);

    // The new strike starts at once and the striker keeps its rhythm from there.
    const auto onsets = pulseOnsets (bank, 4, 873 * 4);
    ASSERT_EQ (onsets.size(), 4u);
    EXPECT_EQ (onsets[0], 1);
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_EQ (onsets[i] - onsets[i - 1], 873);
    EXPECT_TRUE (striker.active);
}

TEST (StrikerBank, NewRateAppliesFromTheNextCycle)
{
    auto bank = preparedBank (true, 55.0);
    bank.noteOn (36, 0, 1.0);
    for (int i = 0; i < 100; ++i)
        step (bank);
    bank.setRate (1.0);
    EXPECT_EQ (bank.strikers[0].period, 801);
    EXPECT_EQ (bank.strikers[0].nominalPeriod, 44100);
    const auto onsets = pulseOnsets (bank, 0, 44101 + 800);
    ASSERT_EQ (onsets.size(), 2u);
    EXPECT_EQ (onsets[1] - onsets[0], 44101);
}

TEST (StrikerBank, ResetStopsEveryStrikerAtOnce)
{
    auto bank = preparedBank (true, 20.0);
    bank.mpe = true;
    for (int note = 36; note <= 65; ++note)
        bank.noteOn (note, 1 + note % 15, 0.5);
    step (bank);
    bank.reset();
    for (int k = 0; k < StrikerBank::numStrikers; ++k)
    {
        EXPECT_FALSE (bank.strikers[k].active);
        EXPECT_EQ (bank.strikeChannels[k], -1);
    }
    for (int i = 0; i < 5000; ++i)
        for (const double force : step (bank))
            ASSERT_EQ (force, 0.0);
}

TEST (StrikerBank, HardnessControlReachesTheRightStrikers)
{
    auto bank = preparedBank (true, 1.0);
    bank.noteOn (36, 0, 0.2);
    bank.noteOn (50, 0, 0.2);
    bank.setHardness (1.7, 0);
    EXPECT_EQ (bank.strikers[0].hardness, 1.0);
    EXPECT_EQ (bank.strikers[14].hardness, 1.0);
    EXPECT_EQ (bank.strikers[5].hardness, 0.0);   // idle strikers keep theirs
    // The running pulse keeps its strength until the next strike.
    EXPECT_DOUBLE_EQ (bank.strikers[0].amplitude, 0.2 * 1.9 + 0.02);

    auto mpeBank = preparedBank (true, 1.0);
    mpeBank.mpe = true;
    mpeBank.noteOn (40, 3, 0.5);
    mpeBank.noteOn (44, 3, 0.5);
    mpeBank.noteOn (48, 4, 0.5);
    EXPECT_EQ (mpeBank.strikeChannels[4], 3);
    mpeBank.setHardness (0.9, 3);
    EXPECT_EQ (mpeBank.strikers[4].hardness, 0.9);   // the lowest striker of the channel
    EXPECT_EQ (mpeBank.strikers[8].hardness, 0.5);
    EXPECT_EQ (mpeBank.strikers[12].hardness, 0.5);
    mpeBank.noteOff (40);
    EXPECT_EQ (mpeBank.strikeChannels[4], -1);
    mpeBank.setHardness (0.1, 3);
    EXPECT_EQ (mpeBank.strikers[8].hardness, 0.1);
}

TEST (StrikerBank, OutOfRangeInputIsHeldWithinBounds)
{
    auto bank = preparedBank (true, std::nan (""));
    EXPECT_EQ (bank.rate, 1.0);
    bank.setRate (1e300);
    EXPECT_EQ (bank.rate, 55.0);
    for (auto& striker : bank.strikers)
        striker.jitterDepth = 1e9;
    bank.noteOn (50, -3, std::nan (""));
    bank.noteOn (51, 0, 40.0);
    EXPECT_EQ (bank.strikers[15].hardness, 1.0);
    bank.setHardness (std::nan (""), 99);
    EXPECT_EQ (bank.strikers[15].hardness, 0.0);
    bank.noteOff (-100);
    bank.noteOff (1000);
    bank.noteOn (-100, 0, 1.0);
    bank.noteOn (1000, 0, 1.0);
    for (int i = 0; i < 20000; ++i)
    {
        const auto g = step (bank);
        ASSERT_TRUE (std::isfinite (g[2]));
        ASSERT_LE (bank.strikers[14].jitter, 8);
        ASSERT_GE (bank.strikers[14].jitter, -9);
    }
}
