#pragma once

#include <atomic>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

// The audio thread of a host that plays: blocks one after the other, with
// notes coming and going, until stopped, each block checked for samples that
// are not finite. The processor is prepared before one is started.
class PlayingAudioThread
{
public:
    // A note starts every `notePeriod` blocks and ends three quarters of the
    // way to the next.
    PlayingAudioThread (juce::AudioProcessor& processor, int blockSize, int numChannels, int notePeriod);
    ~PlayingAudioThread();

    void stop();
    // Until `count` more blocks have been played, or ten seconds have passed.
    void waitForBlocks (int count) const;

    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

private:
    void run();

    juce::AudioProcessor& processor;
    const int blockSize, numChannels, notePeriod;
    std::atomic<bool> running { true };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (PlayingAudioThread)
};
