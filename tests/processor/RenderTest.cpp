/*
 * Renders notes through the processor, in process by way of ProcessorHarness and through the built
 * bundle, and judges the samples that come out. The level tests ask for finite output that is
 * neither silent nor too loud, since either check alone would pass a dead or a runaway model.
 * Others compare the half-rate path sample by sample with a reference, vary the channel count, and
 * damage the filter's state to see the engine recover.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/HostedRender.h"
#include "support/ProcessorHarness.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

namespace
{
    // Positions are in samples and scale with the rate: at 48000 Hz the second note starts at
    // 12000 and the releases fall at 24000 and 48000. A render of exactly one second ends just
    // before the last release; one of a second and a half includes it.
    juce::MidiBuffer phrase (int rate)
    {
        // Notes 41 and 48 sit in the strikers' range (bars 0 and 2).
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 80), rate / 4);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48), rate / 2);
        midi.addEvent (juce::MidiMessage::noteOff (1, 41), rate);
        return midi;
    }

    // The type is written to the state before prepare, so preparation and the first block already
    // find it there.
    std::unique_ptr<ProcessorHarness> harnessFor (int type, double rate, int block)
    {
        auto harness = std::make_unique<ProcessorHarness>();
        harness->processor().apvts.state.setProperty (ParameterIDs::etype, type, nullptr);
        harness->prepare (rate, block);
        return harness;
    }

    // The largest absolute sample of one channel. It does not reliably show a NaN, which is why
    // the tests check allFinite separately.
    float peakOf (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
    }
}

TEST (Render, EveryExcitationSoundsAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (int type = 1; type <= 5; ++type)
        {
            SCOPED_TRACE (juce::String (rate) + " type " + juce::String (type));
            auto harness = harnessFor (type, rate, 512);
            // The cast binds first, so this is integer arithmetic: 44100 gives 66150 samples, a
            // second and a half.
            const auto output = harness->render ((int) rate * 3 / 2, 512, phrase ((int) rate));

            EXPECT_FALSE (harness->processor().engine().isHalted());
            EXPECT_TRUE (allFinite (output));
            for (int channel = 0; channel < 4; ++channel)
            {
                EXPECT_GT (peakOf (output, channel), 0.001f) << channel;
                EXPECT_LT (peakOf (output, channel), 1.5f) << channel;
            }
        }
}

TEST (Render, HalfRateIsTheInterpolatedModelWhateverTheBlockSize)
{
    // At 88.2 kHz the model runs at 44.1 kHz: its output, zero-stuffed and
    // interpolated with a gain of 2, must be exactly the half-rate output,
    // also with odd block sizes (the cadence runs on across blocks).
    for (const int type : { 2, 5 })
    {
        auto model = harnessFor (type, 44100.0, 512);
        juce::MidiBuffer start;
        start.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        // Half as many samples as the 88.2 kHz render below, because each model sample covers two
        // output samples.
        const auto reference = model->render (4000, 512, start);

        // Odd sizes make blocks start on either half of the cadence: with 7, the second block
        // starts at sample 7, where the interpolator is due a zero rather than a model sample.
        for (const int block : { 1, 7, 333, 512 })
        {
            SCOPED_TRACE (juce::String ("type ") + juce::String (type) + " block " + juce::String (block));
            auto half = harnessFor (type, 88200.0, block);
            const auto output = half->render (8000, block, start);

            // The callback runs with denormals flushed; so does the reference.
            juce::ScopedNoDenormals noDenormals;
            // Each channel needs its own filter, as each carries its history from sample to
            // sample, and they start afresh for each block size.
            std::array<InterpolationFilter, 4> filters;
            for (auto& filter : filters)
                filter.init();

            int mismatches = 0;
            for (int i = 0; i < 8000; ++i)
                for (int channel = 0; channel < 4; ++channel)
                {
                    // Output samples 6 and 7 take reference sample 3 and then a zero. The zeros
                    // halve the level, and the gain of 2 below restores it.
                    const float stuffed = (i % 2 == 0) ? reference.getSample (channel, i / 2) : 0.0f;
                    const float expected = 2.0f * filters[(size_t) channel].processSample (stuffed);
                    // The comparison is exact, with no tolerance. The count goes up only on a
                    // difference, and only the first six are printed, so a broken render does not
                    // flood the log.
                    if (output.getSample (channel, i) != expected && mismatches++ < 6)
                        ADD_FAILURE() << "sample " << i << " channel " << channel << ": " << output.getSample (channel, i) << " vs " << expected;
                }

            EXPECT_EQ (mismatches, 0);
            // Two silent renders would match as well, so the output must also be heard.
            EXPECT_GT (peakOf (output, 0), 0.001f);
        }
    }
}

TEST (Render, ChannelCounts)
{
    for (const int channels : { 2, 3, 4 })
    {
        SCOPED_TRACE (channels);
        auto harness = harnessFor (2, 48000.0, 512);
        auto& p = harness->processor();
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        float peaks[4] = {};
        for (int block = 0; block < 40; ++block)
        {
            // Written again before each block: if any one of the 40 left it in the third channel
            // of three, peaks[2] would be 3 instead of 0.
            for (int channel = 0; channel < channels; ++channel)
                buffer.getWritePointer (channel)[0] = 3.0f;  // the host's leftovers
            p.processBlock (buffer, midi);
            // Keeps the note to the first block; the other blocks only let it ring on.
            midi.clear();
            for (int channel = 0; channel < channels; ++channel)
                peaks[channel] = juce::jmax (peaks[channel], peakOf (buffer, channel));
        }

        EXPECT_GT (peaks[0], 0.001f);
        EXPECT_GT (peaks[1], 0.001f);
        if (channels == 3)
            EXPECT_EQ (peaks[2], 0.0f);  // cleared, never written
        if (channels == 4)
        {
            EXPECT_GT (peaks[2], 0.001f);
            EXPECT_GT (peaks[3], 0.001f);
        }
    }
}

TEST (Render, ThroughTheBuiltBundleAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (int type = 1; type <= 5; ++type)
        {
            SCOPED_TRACE (juce::String (rate) + " type " + juce::String (type));
            auto hosted = loadBuiltPlugin (rate, 512);
            ASSERT_NE (hosted.instance, nullptr) << hosted.error;
            auto& instance = *hosted.instance;
            // The hosted instance does not expose the processor's own state tree, so the type goes
            // in through the saved state's XML.
            ASSERT_TRUE (editHostedPluginState (instance, [type] (juce::XmlElement& state) { state.setAttribute ("etype", type); }));

            const auto output = renderInBlocks (instance, rate, 512, phrase ((int) rate), (int) rate);
            EXPECT_TRUE (allFinite (output));
            // No bus layout is set here, so only the first output's two channels are judged, and
            // one of them sounding is enough.
            EXPECT_GT (juce::jmax (peakOf (output, 0), peakOf (output, 1)), 0.001f);
        }
}

TEST (Render, BlownUpModelIsSilencedAndPlaysOnWithTheNextNote)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto harness = std::make_unique<ProcessorHarness>();
        auto& processor = harness->processor();
        processor.apvts.state.setProperty (ParameterIDs::etype, 2, nullptr);
        // The filter has to be in the signal path for its bad state to reach the sound.
        processor.apvts.state.setProperty (ParameterIDs::vcfon, 1, nullptr);
        harness->prepare (rate, 1024);
        // The engine is handed out as const; the cast lets the test write into the filter's state,
        // which no parameter or MIDI message could set to NaN.
        auto& engine = const_cast<SynthEngine&> (processor.engine());
        const auto poisonTheFilter = [&engine]
        {
            // NaN survives further arithmetic, so it does not decay out of a recursive filter as a
            // merely large value might.
            for (auto& value : engine.vcf.stageOutputs)
                value = std::numeric_limits<double>::quiet_NaN();
        };

        // A sounding note fills the meters; then the filter's state goes
        // bad and the next frame trips the guard. The host gets silence, not
        // NaN, and the meters fall to rest.
        harness->runBlock (1024, ProcessorHarness::noteOn (60));
        harness->runBlock (1024);
        // Without a meter reading above zero first, the later check that it fell to zero would
        // prove nothing.
        ASSERT_GT (processor.handover.framePeak(), 0.0f);
        poisonTheFilter();
        const auto& tripped = harness->runBlock (1024);
        EXPECT_TRUE (allFinite (tripped));
        EXPECT_EQ (peakLevel (tripped), 0.0f);
        // The trip must drop the held note and the sound but not halt the engine, or the later
        // notes could not play.
        EXPECT_FALSE (engine.isHalted());
        EXPECT_FALSE (engine.isSoundActive());
        EXPECT_EQ (engine.heldNotes(), 0);
        EXPECT_EQ (processor.handover.framePeak(), 0.0f);

        // Still rendering: a block of noise from the host comes back cleared.
        juce::AudioBuffer<float> noise (4, 1024);
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < 1024; ++i)
                noise.setSample (channel, i, 0.5f);
        juce::MidiBuffer none;
        processor.processBlock (noise, none);
        EXPECT_EQ (peakLevel (noise), 0.0f);

        // Bad state while nothing sounds: the note at sample 500 brings it
        // into the model and is lost with it; the note at 600 plays, and so
        // does one in the next block.
        poisonTheFilter();
        juce::MidiBuffer notes = ProcessorHarness::noteOn (48, 0.8f, 1, 500);
        // A length of -1 takes all events and the offset of 0 keeps their positions, so both notes
        // share one block.
        notes.addEvents (ProcessorHarness::noteOn (52, 0.8f, 1, 600), 0, -1, 0);
        const auto& sameBlock = harness->runBlock (1024, notes);
        EXPECT_TRUE (allFinite (sameBlock));
        // Samples 0 to 599 cover the lost note at 500 as well; the remaining 424 of the 1024
        // belong to the note at 600.
        EXPECT_EQ (sameBlock.getMagnitude (0, 0, 600), 0.0f);
        EXPECT_GT (sameBlock.getMagnitude (0, 600, 424), 0.001f);
        // Only note 52 counts as held: 48 went with the trip.
        EXPECT_EQ (engine.heldNotes(), 1);

        const auto& nextBlock = harness->runBlock (1024, ProcessorHarness::noteOn (55));
        EXPECT_TRUE (allFinite (nextBlock));
        EXPECT_GT (nextBlock.getMagnitude (0, 0, 1024), 0.001f);
        EXPECT_LT (nextBlock.getMagnitude (0, 0, 1024), 1.5f);
    }
}

TEST (Render, LoudStablePatchPlaysForAsLongAsItsKeysAreHeldThroughTheBuiltBundle)
{
    // Strikers with bar 0 at full gain and lightest mass, every striker
    // held: loud before the limiters (about 70 on channel 0), and stable.
    juce::MidiBuffer allKeys;
    // Thirty notes, all at sample 0 and with no note-offs, so they stay held to the end of the
    // render.
    for (int note = 36; note <= 65; ++note)
        allKeys.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        HostedRender render;
        render.rate = rate;
        render.state = [] (juce::XmlElement& state) { state.setAttribute ("etype", 5); };
        render.parameters = [] (juce::AudioPluginInstance& instance)
        {
            // The list is indexed with the ParameterIDs values, so its order must match theirs.
            // Values are normalised to 0..1, which is why the striker rate is converted from its
            // text.
            auto& parameters = instance.getParameters();
            parameters[ParameterIDs::bar0gain]->setValueNotifyingHost (1.0f);
            parameters[ParameterIDs::bar0mass]->setValueNotifyingHost (0.0f);
            parameters[ParameterIDs::strikerate]->setValueNotifyingHost (
                parameters[ParameterIDs::strikerate]->getValueForText ("36.5"));
        };
        render.midi = HostedRender::play (allKeys);
        render.skip = 0.0;
        render.seconds = 3.0;
        const auto output = renderBuiltPlugin (render);
        // Stops here on an empty result, since output[0] below would not exist.
        ASSERT_FALSE (output.empty());
        const auto& channel0 = output[0];

        // Every quarter second of the three holds its level.
        const int quarter = (int) (rate / 4);
        // Starts at the second quarter, leaving the onset out, and drops an incomplete last
        // window. Three seconds at 44100 Hz give windows of 11025 samples and eleven of them.
        for (int start = quarter; start + quarter <= (int) channel0.size(); start += quarter)
        {
            SCOPED_TRACE (start);
            double sum = 0.0, peak = 0.0;
            for (int i = start; i < start + quarter; ++i)
            {
                sum += channel0[(size_t) i] * channel0[(size_t) i];
                peak = std::max (peak, std::abs (channel0[(size_t) i]));
            }
            // One NaN or infinity anywhere in the window carries into the sum. The peak would not
            // show a NaN, because std::max keeps its first argument when the comparison fails.
            EXPECT_TRUE (std::isfinite (sum));
            // The root mean square shows sustained level, where a single click could satisfy a
            // peak.
            EXPECT_GT (std::sqrt (sum / quarter), 0.1);
            EXPECT_LT (peak, 1.5);
        }
    }
}
