/*
 * Drives the processor directly, block by block, and checks preparation and the handover of
 * requests to the audio side. In the usual path a new excitation type is written as a state
 * property, a rebuild is requested, the output fades until its gain passes below zero, and the
 * next block rebuilds the engine in silence. A state change in progress or a pending randomisation
 * holds that last step back, while a preparation can serve the request at once. Everything runs on
 * the test's own thread, so the order of the calls decides what each side sees.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/SmootherTable.h"
#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // A processor with the buffer and MIDI that a host would supply. Events added to midi go into
    // the next run and no further.
    struct Playback
    {
        SkarnvelAudioProcessor processor;
        juce::AudioBuffer<float> buffer { 4, 4096 };
        juce::MidiBuffer midi;

        // Sets the rate and block size on the processor before preparing it, the order a host
        // follows, so that both are in place when prepareToPlay runs.
        void prepare (double rate, int block = 512)
        {
            processor.setRateAndBufferSizeDetails (rate, block);
            processor.prepareToPlay (rate, block);
        }

        // Plays one block of any length, independent of the size given to prepare: one test runs
        // 1000 samples after preparing for 512.
        void run (int numSamples)
        {
            // Keeps the storage allocated for 4096 samples when the block is shorter, so the many
            // one-sample runs don't reallocate. The old contents remain, which is why the buffer
            // is cleared next.
            buffer.setSize (4, numSamples, false, false, true);
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
        }

        // Runs one-sample blocks until the fade has passed zero; the count.
        int samplesUntilFadedOut()
        {
            int count = 0;
            // A gain below zero marks the end of the fade, so a fade that is already over gives 0.
            // The cap ends the loop when no fade is running and the gain rests at 1.
            while (processor.engine().fadeGain() >= 0.0f && count < 100000)
            {
                run (1);
                ++count;
            }
            return count;
        }

        // Writes to the state tree only. The engine goes on with its old excitation type until a
        // rebuild or a preparation reads the property.
        void setProperty (const juce::Identifier& id, const juce::var& value)
        {
            processor.apvts.state.setProperty (id, value, nullptr);
        }
    };

    // One block with a note, into a host buffer that holds leftovers; the
    // number of samples not written as zero.
    int samplesNotZeroAfterABlock (SkarnvelAudioProcessor& processor)
    {
        // The pattern below takes the values -0.4, -0.15, 0.1, 0.35 and 0.6 and never zero, so
        // each sample that the processor leaves untouched is counted.
        juce::AudioBuffer<float> buffer (4, 64);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, 0.25f * (float) ((i * 7 + ch) % 5) - 0.4f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
        processor.processBlock (buffer, midi);
        // An EXPECT, because the fatal ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_EQ (midi.getNumEvents(), 0);

        int notZero = 0;
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 64; ++i)
                notZero += buffer.getSample (ch, i) == 0.0f ? 0 : 1;
        return notZero;
    }
}

TEST (Preparation, AcceptedAndRefusedRates)
{
    // halfRate is expected for the accepted rates around 88200 and 96000; a refused rate must not
    // report it either.
    struct Case { double rate; bool accepted; bool halfRate; };
    // 44100.5 shows that a rate needn't match exactly. NaN compares false with everything, and
    // 1.0e300 fits no integer type, so neither may slip through a range check or a conversion.
    const Case cases[] = {
        { 44100.0, true, false }, { 48000.0, true, false }, { 88200.0, true, true }, { 96000.0, true, true },
        { 44100.5, true, false }, { 32000.0, false, false }, { 22050.0, false, false }, { 176400.0, false, false },
        { 192000.0, false, false }, { 0.0, false, false }, { -44100.0, false, false },
        { std::numeric_limits<double>::quiet_NaN(), false, false }, { 1.0e300, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Playback playback;
        playback.prepare (c.rate);
        EXPECT_EQ (playback.processor.engine().isHalted(), ! c.accepted);
        EXPECT_EQ (playback.processor.engine().isHalfRate(), c.halfRate);

        // While halted every channel of the host's buffer is written with
        // zeros, whatever it held; no MIDI comes out either way.
        EXPECT_EQ (samplesNotZeroAfterABlock (playback.processor) == 0, ! c.accepted);
    }
}

// Before any preparation the engine must be halted, with its smoothers at placeholder values that
// don't depend on a rate.
TEST (Preparation, FreshProcessorIsHalted)
{
    SkarnvelAudioProcessor processor;
    EXPECT_TRUE (processor.engine().isHalted());

    for (const auto& smoother : processor.engine().parameterSmoothers())
    {
        EXPECT_EQ (smoother.period, 10);
        EXPECT_FLOAT_EQ (smoother.step, 0.001f);
    }
}

// A refused preparation halts the engine but must not overwrite what the last accepted one
// computed.
TEST (Preparation, RefusedRateAfterAcceptedKeepsThePreparation)
{
    Playback playback;
    playback.prepare (96000.0, 256);
    const auto step = playback.processor.engine().parameterSmoothers()[5].step;
    playback.prepare (32000.0, 64);
    EXPECT_TRUE (playback.processor.engine().isHalted());
    EXPECT_FLOAT_EQ (playback.processor.engine().parameterSmoothers()[5].step, step);
    // In integer steps 96000 / 23 is 4173, and 4173 / 256 is 16, so the length is 21. Had the
    // refused 32000 and 64 been used, it would be 26.
    EXPECT_EQ (playback.processor.engine().meterHistories()[0].length, 96000 / 23 / 256 + 5);
}

// The length is rate / 23 / block + 5 in integer division, at most 99. For 44100 and 512 that is
// 1917 / 512 = 3, plus 5 = 8; for 48000 and 16 it would be 135 and is held at 99.
TEST (Preparation, MeterRingLengths)
{
    struct Case { double rate; int block; int length; };
    const Case cases[] = {
        { 44100.0, 512, 8 }, { 44100.0, 64, 34 }, { 48000.0, 16, 99 }, { 48000.0, 1024, 7 },
        { 44100.0, 0, 99 },  // a block size of 0 counts as 1
        { 96000.0, 100000, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        Playback playback;
        playback.prepare (c.rate, c.block);
        for (const auto& history : playback.processor.engine().meterHistories())
            EXPECT_EQ (history.length, c.length);
        // The size is a float and must stay at least 1 even when the host announces 0.
        EXPECT_GE (playback.processor.engine().maximumBlockSize(), 1.0f);
    }
}

TEST (Preparation, SmootherStepsFollowTheHostRate)
{
    // The nominal rates in parameter units per second, in single precision.
    const float expectedRates[] = { 3.3333333f, 3.3333333f, 3.3333333f, 3.3333333f, 333.33331f, 333.33331f,
                                    333.33331f, 333.33331f, 333.33331f, 116.66666f, 1599.9999f, 99.999992f,
                                    14999.999f, 99.999992f, 33333.332f, 99.999992f, 330.0f, 333.33331f,
                                    333.33331f, 333.33331f, 233.33333f, 333.33331f };
    // This table and the one above have 22 entries each, in smoother order, and the loop indexes
    // both up to numSmoothers. A smoother added to the engine needs an entry in both.
    const int expectedPeriods[] = { 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 8, 8, 8, 8, 8, 8, 8, 4, 4, 1, 4, 1 };

    Playback at48, at96;
    at48.prepare (48000.0);
    at96.prepare (96000.0);

    for (int i = 0; i < SynthEngine::numSmoothers; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FLOAT_EQ (SmootherTable::ratePerSecond (i), expectedRates[i]);
        EXPECT_EQ (at48.processor.engine().parameterSmoothers()[(size_t) i].period, expectedPeriods[i]);
        // A step covers one whole period: for index 4 that is 333.33 / 48000 * 4, about 0.0278.
        EXPECT_FLOAT_EQ (at48.processor.engine().parameterSmoothers()[(size_t) i].step, expectedRates[i] / 48000.0f * (float) expectedPeriods[i]);
        // The step halves at 96000 although the engine then reports half rate, so it is the host's
        // rate that counts.
        EXPECT_FLOAT_EQ (at96.processor.engine().parameterSmoothers()[(size_t) i].step * 2.0f, at48.processor.engine().parameterSmoothers()[(size_t) i].step);
    }
}

// The length is fixed in samples, not in time: 44100 and 48000 share 3334, about 76 and 69 ms, and
// the two half-rate cases take about twice as many.
TEST (Handshake, FadeLengthsThenTheSilentRebuildBlock)
{
    struct Case { double rate; int samples; };
    for (const auto c : { Case { 44100.0, 3334 }, Case { 48000.0, 3334 }, Case { 88200.0, 6667 }, Case { 96000.0, 6667 } })
    {
        SCOPED_TRACE (c.rate);
        Playback playback;
        playback.prepare (c.rate);
        auto& p = playback.processor;

        playback.setProperty (ParameterIDs::etype, 2);
        p.requestRebuild();
        // The request alone changes nothing yet; 4 is the type a new processor starts with.
        EXPECT_EQ (p.engine().excitationType(), 4);

        EXPECT_EQ (playback.samplesUntilFadedOut(), c.samples);
        EXPECT_TRUE (p.isFading());
        EXPECT_LT (p.engine().fadeGain(), 0.0f);
        // The fade must stop at the first value below zero. 3334 steps of 0.0003 down from 1 would
        // end at -0.0002, within this bound.
        EXPECT_GT (p.engine().fadeGain(), -0.0003f);
        EXPECT_EQ (p.engine().excitationType(), 4);

        // The next block rebuilds and stays silent; the gain is back at rest.
        playback.run (64);
        EXPECT_EQ (p.engine().excitationType(), 2);
        EXPECT_FLOAT_EQ (p.engine().fadeGain(), 1.0f);
        EXPECT_FALSE (p.isFading());
        EXPECT_FALSE (p.handover.isRebuildRequested());
        EXPECT_EQ (playback.buffer.getMagnitude (0, 64), 0.0f);
    }
}

// While a writer is changing the state, the output may fade out, but the engine must not be
// rebuilt from a half-written state.
TEST (Handshake, StateChangeHoldsTheRebuild)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;

    p.setStateChangeInProgress (true);
    playback.setProperty (ParameterIDs::etype, 1);
    playback.samplesUntilFadedOut();

    // 50 blocks are 25600 samples, over half a second past the end of the fade, and the rebuild
    // still has to wait.
    for (int block = 0; block < 50; ++block)
        playback.run (512);
    EXPECT_EQ (p.engine().excitationType(), 4);
    // requestRebuild hasn't been called in this test yet, so the fade was started without it.
    EXPECT_TRUE (p.isFading());

    // The editor's own request changes nothing while the change is held.
    p.requestRebuild();
    p.setStateChangeInProgress (false);
    playback.run (512);
    EXPECT_EQ (p.engine().excitationType(), 1);
    EXPECT_FALSE (p.isFading());
    // One more block shows that the request made during the hold was merged into the rebuild just
    // done and doesn't start another.
    playback.run (512);
    EXPECT_FALSE (p.handover.isRebuildRequested());
}

// Follows one processor through several interruptions in turn, so each part starts from the type
// and rate that the part before left behind.
TEST (Handshake, RequestSurvivesResetsAndPreparation)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;

    // The host stops processing mid-fade: reset restores the gain, not the request.
    playback.setProperty (ParameterIDs::etype, 3);
    p.requestRebuild();
    // 1000 of the 3334 samples leave the fade well short of zero when reset arrives.
    playback.run (1000);
    p.reset();
    EXPECT_FLOAT_EQ (p.engine().fadeGain(), 1.0f);
    EXPECT_TRUE (p.handover.isRebuildRequested());
    // The surviving request must fade again from full gain before the next block rebuilds.
    playback.samplesUntilFadedOut();
    playback.run (16);
    EXPECT_EQ (p.engine().excitationType(), 3);

    // A note, then silence: the silence detector fires while the fade runs,
    // and the rebuild still comes.
    playback.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    playback.run (512);
    EXPECT_TRUE (p.engine().isSoundActive());
    playback.setProperty (ParameterIDs::etype, 5);
    p.requestRebuild();
    // At 512 samples a block the fade is over within 7 blocks. The limit of 400 only keeps a lost
    // request from looping forever.
    for (int block = 0; block < 400 && p.handover.isRebuildRequested(); ++block)
        playback.run (512);
    EXPECT_EQ (p.engine().excitationType(), 5);

    // A preparation while a preset is being written keeps its rebuild pending.
    p.setStateChangeInProgress (true);
    playback.setProperty (ParameterIDs::etype, 1);
    // The writer is still active here, so the preparation restores the gain but must leave the
    // rebuild for later.
    playback.prepare (48000.0);
    EXPECT_FLOAT_EQ (p.engine().fadeGain(), 1.0f);
    EXPECT_TRUE (p.handover.isRebuildRequested());
    p.setStateChangeInProgress (false);
    playback.samplesUntilFadedOut();
    playback.run (16);
    EXPECT_EQ (p.engine().excitationType(), 1);
    EXPECT_FALSE (p.handover.isRebuildRequested());

    // Without a writer, preparation itself serves what was requested.
    playback.setProperty (ParameterIDs::etype, 2);
    p.requestRebuild();
    // No block has to run in between: the new type is read and the request cleared within the
    // preparation.
    playback.prepare (48000.0);
    EXPECT_EQ (p.engine().excitationType(), 2);
    EXPECT_FALSE (p.handover.isRebuildRequested());
}

TEST (Handshake, SilenceDetectorReleaseFactor)
{
    // An excitation type outside 1..5 plays nothing, so every meter stays 0.
    Playback playback;
    // Set before prepare, which reads the type; set afterwards it would need a rebuild first.
    playback.setProperty (ParameterIDs::etype, 0);
    playback.prepare (44100.0, 512);
    auto& p = playback.processor;

    playback.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    playback.run (512);

    // With a silent engine the envelope falls from 0.1 by 3 % per block.
    float expected = (1.0f - 0.03f) * 0.1f;
    EXPECT_FLOAT_EQ (p.engine().silenceEnvelope(), expected);

    // Starts at 1 because the block that carried the note has already lowered the envelope once.
    int blocks = 1;
    while (p.engine().isSoundActive() && blocks < 1000)
    {
        playback.run (512);
        ++blocks;
    }
    // 0.1 * 0.97^n first drops below 0.0001 at n = 227, since ln 0.001 / ln 0.97 is about 226.8.
    // The envelope is then set to exactly 0, as the next line checks.
    EXPECT_EQ (blocks, 227);  // 0.1 decays below 0.0001
    EXPECT_FLOAT_EQ (p.engine().silenceEnvelope(), 0.0f);

    // Blocks smaller than the maximum fall by the samples they hold, not
    // by the maximum (which made a huge maximum fall to silence at once).
    for (const int maximum : { 4096, 1 << 20 })
    {
        playback.prepare (44100.0, maximum);
        playback.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        // 16 blocks of 32 are 512 samples, the same stretch as the single block above, so the
        // envelope must reach the same 0.097 under either maximum.
        for (int block = 0; block < 16; ++block)
            playback.run (32);
        EXPECT_TRUE (p.engine().isSoundActive()) << maximum;
        EXPECT_FLOAT_EQ (p.engine().silenceEnvelope(), expected) << maximum;
    }
}

// Rest is not zero for everything: levels and peak go to 0, but the limiter gain goes to 1, which
// means no reduction.
TEST (Handshake, ResetRestsTheMeters)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;
    const float levels[] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    // Values away from rest are published first, so that a reset that does nothing can't pass.
    p.handover.publishMeters (0.5f, levels, levels, 0.25f);
    // One bit for each of the five bars that are polled below.
    p.handover.markBarsActive (0b11111);
    p.reset();

    float a[5], b[5];
    p.getMeterLevels (a[0], a[1], a[2], a[3], a[4], b[0], b[1], b[2], b[3], b[4]);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (a[k], 0.0f);
        EXPECT_EQ (b[k], 0.0f);
        EXPECT_FALSE (p.takeBarActivity (k));
    }
    EXPECT_EQ (p.getFramePeak(), 0.0f);
    EXPECT_FLOAT_EQ (p.getLimiterGain(), 1.0f);
    EXPECT_FALSE (p.isFading());
}

TEST (Handshake, GateLfoResetIsCarriedOutByTheAudioThread)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;
    p.resetGateLfoPhase();
    // Taking the request also clears it, so it has to be made again before the block can be seen
    // to consume it.
    EXPECT_TRUE (p.handover.takeGateLfoResetRequest());
    p.resetGateLfoPhase();
    playback.run (8);
    EXPECT_FALSE (p.handover.takeGateLfoResetRequest());
}

// The controller only leaves a request on the audio side; serviceMessageThreadRequests does the
// randomising. Value 0 is ignored, and 1 is already enough to trigger it.
TEST (Handshake, ControllerRandomiseWaitsForTheMessageThread)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;

    playback.midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 0), 0);
    playback.run (64);
    EXPECT_FALSE (p.handover.isRebuildRequested());

    playback.midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 1), 0);
    playback.run (64);
    EXPECT_TRUE (p.handover.isRebuildRequested());
    EXPECT_TRUE (p.handover.isRandomisePending());

    // Faded out, the rebuild waits for the randomisation...
    playback.samplesUntilFadedOut();
    playback.setProperty (ParameterIDs::etype, 5);
    // The fade is over and the new type is in place, so only the pending randomisation can be
    // holding the rebuild back here.
    playback.run (512);
    EXPECT_EQ (p.engine().excitationType(), 4);

    // ...which the message thread carries out; then the rebuild reads it.
    p.serviceMessageThreadRequests();
    EXPECT_FALSE (p.handover.isRandomisePending());
    playback.run (512);
    EXPECT_EQ (p.engine().excitationType(), 5);
    EXPECT_FALSE (p.handover.isRebuildRequested());
}

// The wait for the message thread is bounded, so that the output doesn't stay silent for good when
// nobody services the request.
TEST (Handshake, UnservedRandomiseStopsHoldingAfterASecond)
{
    Playback playback;
    playback.prepare (44100.0);
    auto& p = playback.processor;

    playback.midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 0);
    playback.run (64);
    playback.samplesUntilFadedOut();

    int waited = 0;
    // waited counts from the end of the fade, in blocks of 512. The first count to reach 44100 is
    // 87 blocks, or 44544, and the bounds below let the rebuild come up to three blocks later.
    while (p.handover.isRebuildRequested() && waited < 3 * 44100)
    {
        playback.run (512);
        waited += 512;
    }
    EXPECT_GE (waited, 44100);
    EXPECT_LT (waited, 44100 + 2048);
    // The rebuild went ahead without the randomisation, which stays pending rather than being
    // dropped.
    EXPECT_TRUE (p.handover.isRandomisePending());

    // When the message thread comes at last, its writes get a rebuild.
    p.serviceMessageThreadRequests();
    EXPECT_TRUE (p.handover.isRebuildRequested());
}
