#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

// Run under ThreadSanitizer in CI: an audio thread renders with notes and
// controllers (controller 104 among them) while this thread, standing in for
// the message thread, writes switches, replaces the tree, holds and requests
// rebuilds, restarts the gate LFOs, writes parameters and polls the meters.
TEST (ThreadsHandover, AudioThreadAndWritersShareOnlyTheHandover)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        SkarnvelAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, 128);
        processor.prepareToPlay (rate, 128);

        std::atomic<bool> done { false };
        std::atomic<int> blocksRendered { 0 };

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (4, 128);
            juce::MidiBuffer midi;
            midi.ensureSize (1024);

            for (int block = 0; block < 400; ++block)
            {
                midi.clear();
                if (block % 10 == 0) midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 40, (juce::uint8) 100), 0);
                if (block % 10 == 5) midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block - 5) % 40), 0);
                if (block % 7 == 0) midi.addEvent (juce::MidiMessage::controllerEvent (1, 25, block % 128), 0);
                if (block % 11 == 0) midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 0);
                if (block % 97 == 0) midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 0);
                processor.processBlock (buffer, midi);
                blocksRendered.store (block + 1);
            }

            done.store (true);
        });

        auto& state = processor.apvts.state;
        int round = 0;
        float sink = 0.0f;

        while (! done.load())
        {
            ++round;
            state.setProperty (ParameterIDs::lfo2on, round % 2, nullptr);
            state.setProperty (ParameterIDs::addlfos, (round / 2) % 2, nullptr);
            state.setProperty (ParameterIDs::hostsyncon, (round / 3) % 2, nullptr);
            state.setProperty (ParameterIDs::gdon, (round / 5) % 2, nullptr);

            if (round % 4 == 0)
            {
                state.setProperty (ParameterIDs::etype, 1 + round % 5, nullptr);
                processor.requestRebuild();
            }

            if (round % 9 == 0)
            {
                processor.setStateChangeInProgress (true);
                state.setProperty (ParameterIDs::bar2stiffness, (double) (round % 100), nullptr);
                state.setProperty (ParameterIDs::spring4pos1, (round % 10) * 0.1, nullptr);
                processor.setStateChangeInProgress (false);
            }

            if (round % 13 == 0)
                processor.apvts.replaceState (processor.apvts.copyState());

            if (round % 3 == 0)
                processor.resetGateLfoPhase();

            processor.writeParameter (ParameterIDs::bar1gain, (float) (round % 50) / 50.0f);
            processor.serviceMessageThreadRequests();

            float a[5], b[5];
            processor.getMeterLevels (a[0], a[1], a[2], a[3], a[4], b[0], b[1], b[2], b[3], b[4]);
            sink += a[0] + b[4] + processor.getFramePeak() + processor.getLimiterGain();
            sink += processor.takeBarActivity (round % 5) ? 1.0f : 0.0f;
            sink += processor.isFading() ? 1.0f : 0.0f;
        }

        audio.join();
        EXPECT_EQ (blocksRendered.load(), 400);
        EXPECT_TRUE (std::isfinite (sink));
        EXPECT_FALSE (processor.handover.isStateChangeInProgress());
    }
}

// The audio thread claims rebuilds in a tight loop while a writer raises its
// hold, writes and lets go, then waits until its write is served. Whatever the
// interleaving, what was served is what was written: no write slips in
// between the claim's look at the holds and its look at what to serve.
TEST (ThreadsHandover, AWriteDuringTheClaimKeepsItsRebuild)
{
    constexpr int writes = 500000;
    ThreadHandover handover;
    std::atomic<int> written { 0 }, configured { 0 };
    std::atomic<bool> writerDone { false };

    std::thread audio ([&]
    {
        while (! writerDone.load())
            if (const auto generation = handover.claimRebuild (false))
            {
                configured.store (written.load());
                handover.markServed (*generation);
            }
    });

    int lost = 0;
    for (int k = 1; k <= writes; ++k)
    {
        handover.setStateChangeInProgress (true);
        written.store (k);
        handover.setStateChangeInProgress (false);

        while (handover.isRebuildRequested())
            {}

        if (configured.load() != k)
            ++lost;
    }

    writerDone.store (true);
    audio.join();
    EXPECT_EQ (lost, 0);
}
