/*
 * Plays a processor on a thread of its own from construction until stop, which the destructor also
 * calls. Progress and the result reach the test through atomics: blocks counts finished blocks,
 * and finite stays false once a bad sample turns up.
 */
#include "support/PlayingAudioThread.h"

#include <cmath>

PlayingAudioThread::PlayingAudioThread (juce::AudioProcessor& processorToPlay, int samplesPerBlock, int channels, int blocksPerNote)
    : processor (processorToPlay), blockSize (samplesPerBlock), numChannels (channels), notePeriod (blocksPerNote)
{
    thread = std::thread ([this] { run(); });
}

PlayingAudioThread::~PlayingAudioThread()
{
    stop();
}

void PlayingAudioThread::stop()
{
    running.store (false);
    if (thread.joinable())
        thread.join();
}

// Returns quietly at the deadline, so a caller that needs the blocks checks the count itself.
void PlayingAudioThread::waitForBlocks (int count) const
{
    const int target = blocks.load() + count;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (blocks.load() < target && juce::Time::getMillisecondCounterHiRes() < deadline)
        std::this_thread::yield();
}

void PlayingAudioThread::run()
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    for (int n = 0; running.load(); ++n)
    {
        buffer.clear();
        midi.clear();
        // With a notePeriod of 8, note 48 starts at block 0 and ends at block 6, and 49 starts at
        // block 8; after 71 it wraps to 48.
        const int note = 48 + (n / notePeriod) % 24;
        if (n % notePeriod == 0) midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        if (n % notePeriod == notePeriod * 3 / 4) midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    finite.store (false);

        // Stored after the scan, so a reader who sees this count also sees its verdict in finite.
        blocks.store (n + 1);
        std::this_thread::yield();
    }
}
