#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/SmootherTable.h"
#include "support/SynthEngineFixture.h"

namespace
{
    float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (const float sample : samples)
            peak = std::max (peak, std::abs (sample));
        return peak;
    }
}

TEST (SynthEngineRender, PreparationAcceptsFourRates)
{
    struct Case { double rate; bool accepted; bool halfRate; };
    const Case cases[] = {
        { 44100.0, true, false }, { 48000.0, true, false }, { 88200.0, true, true }, { 96000.0, true, true },
        { 32000.0, false, false }, { 0.0, false, false }, { std::numeric_limits<double>::quiet_NaN(), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        SynthEngineFixture fixture;
        EXPECT_EQ (fixture.engine.prepare (c.rate, 64), c.accepted);
        EXPECT_EQ (fixture.engine.isHalted(), ! c.accepted);
        EXPECT_EQ (fixture.engine.isHalfRate(), c.halfRate);
    }
}

TEST (SynthEngineRender, EveryExcitationSoundsOnEveryChannel)
{
    for (int type = 1; type <= 5; ++type)
    {
        SCOPED_TRACE (type);
        SynthEngineFixture fixture { { StateSlot::etype, type } };
        fixture.noteOn (48, 100);
        fixture.render (22050);
        ASSERT_FALSE (fixture.engine.isHalted());

        for (size_t channel = 0; channel < 4; ++channel)
        {
            const std::vector<float> samples (fixture.output.begin() + (long) (channel * 22050),
                                              fixture.output.begin() + (long) ((channel + 1) * 22050));
            EXPECT_GT (peakOf (samples), 0.001f) << channel;
            EXPECT_LT (peakOf (samples), 1.5f) << channel;
        }
    }
}

TEST (SynthEngineRender, HalfRateCadenceRunsOnAcrossBlocks)
{
    SynthEngineFixture fixture { { { StateSlot::etype, 5 } }, 88200.0, 64 };
    auto& engine = fixture.engine;
    // The first host sample after a reset renders, the second does not.
    EXPECT_TRUE (engine.rendersOnNextSample());
    fixture.render (1);
    EXPECT_FALSE (engine.rendersOnNextSample());
    fixture.render (1);
    EXPECT_TRUE (engine.rendersOnNextSample());
    fixture.render (3);
    EXPECT_FALSE (engine.rendersOnNextSample());
}

TEST (SynthEngineRender, SilentFramesStillMoveTheRenderSmoothers)
{
    SynthEngineFixture fixture { { StateSlot::etype, 2 } };
    fixture.set (InstrumentParameters::drive, 100.0f);  // smoother 21: period 1, moved per frame
    fixture.render (64);
    EXPECT_FALSE (fixture.engine.isSoundActive());
    const auto& smoother = fixture.engine.parameterSmoothers()[SmootherTable::drive];
    EXPECT_NEAR (smoother.value, 64 * smoother.step, 1e-3f);
}

TEST (SynthEngineRender, FadeRunsPerHostSampleAndResetEndsIt)
{
    struct Case { double rate; int samples; };
    for (const auto c : { Case { 44100.0, 3334 }, Case { 96000.0, 6667 } })
    {
        SCOPED_TRACE (c.rate);
        SynthEngineFixture fixture { {}, c.rate };
        auto& engine = fixture.engine;
        int samples = 0;
        while (engine.fadeGain() >= 0.0f && samples < 100000)
        {
            fixture.render (1, true);
            ++samples;
        }
        EXPECT_EQ (samples, c.samples);
        EXPECT_GT (engine.fadeGain(), -0.0003f);

        // Without the request the gain stays where the fade left it.
        fixture.render (16);
        EXPECT_LT (engine.fadeGain(), 0.0f);
        engine.reset();
        EXPECT_FLOAT_EQ (engine.fadeGain(), 1.0f);
    }
}

TEST (SynthEngineRender, BlowUpIsSilencedAndTheNextNotePlays)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const double poison : { 1.0e6, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        {
            SCOPED_TRACE (std::to_string (rate) + " " + std::to_string (poison));
            SynthEngineFixture fixture { { { StateSlot::vcfon, 1 } }, rate };
            auto& engine = fixture.engine;
            fixture.noteOn (60, 100);
            fixture.render (256);
            ASSERT_GT (peakOf (fixture.output), 0.0f);

            // The ladder's state goes bad: channel 0 carries it before its
            // limiter on the next model frame, which trips the guard. That
            // frame and everything after it is silence, also where the
            // interpolation filters would have spread it at half rate.
            for (auto& value : engine.vcf.stageOutputs)
                value = poison;
            const auto meters = fixture.render (256);
            for (size_t i = 0; i < fixture.output.size(); ++i)
                ASSERT_EQ (fixture.output[i], 0.0f) << i;
            EXPECT_TRUE (meters.recovered);
            EXPECT_EQ (meters.framePeak, 0.0f);

            // The model is back at rest, not halted: the next note plays.
            EXPECT_FALSE (engine.isHalted());
            EXPECT_FALSE (engine.isSoundActive());
            EXPECT_EQ (engine.heldNotes(), 0);
            fixture.noteOn (60, 100);
            EXPECT_FALSE (fixture.render (2048).recovered);
            EXPECT_GT (peakOf (fixture.output), 0.01f);
            EXPECT_LT (peakOf (fixture.output), 1.5f);
        }
}

TEST (SynthEngineRender, MetersAndSilenceDetector)
{
    // A type outside 1..5 plays nothing: the detector falls from the note's
    // 0.1 by 3 % per 512 samples and resets the engine at the sample where it
    // passes 0.0001, whatever blocks the samples come in and whatever the
    // maximum block was.
    const auto samplesUntilSilent = [] (int maximumBlock, int block)
    {
        SynthEngineFixture fixture { { { StateSlot::etype, 0 } }, 44100.0, maximumBlock };
        fixture.noteOn (60, 100);
        int samples = 0;
        for (; samples < 44100 * 4; samples += block)
        {
            if (samples == 512)
                EXPECT_FLOAT_EQ (fixture.engine.silenceEnvelope(), (1.0f - 0.03f) * 0.1f) << block;
            const auto meters = fixture.render (block);
            if (! fixture.engine.isSoundActive())
            {
                EXPECT_TRUE (meters.fellSilent);
                const auto readings = fixture.engine.finishBlockMeters (meters);
                EXPECT_EQ (readings.framePeak, 0.0f);
                return samples + block;
            }
            EXPECT_FALSE (meters.fellSilent);
        }
        return -1;
    };

    const int exact = samplesUntilSilent (1, 1);
    EXPECT_GT (exact, 226 * 512);  // 0.1 decays below 0.0001 in the 227th block of 512
    EXPECT_LE (exact, 227 * 512);
    for (const int block : { 32, 512 })
    {
        const int blockEnd = (exact + block - 1) / block * block;
        EXPECT_EQ (samplesUntilSilent (4096, block), blockEnd) << block;
        EXPECT_EQ (samplesUntilSilent (block, block), blockEnd) << block;
    }

    // While a rebuild fades out the detector does not reset: the rebuild does.
    SynthEngineFixture fading { { { StateSlot::etype, 0 } }, 44100.0, 512 };
    fading.noteOn (60, 100);
    for (int block = 0; block < 230; ++block)
        EXPECT_FALSE (fading.render (512, true).fellSilent);
    EXPECT_TRUE (fading.engine.isSoundActive());

    // A sounding block is held over the meter history and marks its bar.
    SynthEngineFixture sounding { { StateSlot::etype, 2 } };
    sounding.noteOn (60, 100);
    const auto readings = sounding.engine.finishBlockMeters (sounding.render (512));
    EXPECT_GT (readings.framePeak, 0.0f);
    EXPECT_EQ (readings.activeBars, 1u);  // "inputbar" 0
    EXPECT_LE (readings.limiterGain, 1.0f);
    EXPECT_TRUE (sounding.engine.isSoundActive());
}
