#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/Vst3Host.h"
#include "tools/render/HostedPluginState.h"

// Where a note sounds must not depend on how the host cuts its blocks: every
// event acts at its own sample, so a bounce at one block size matches
// playback at another.
namespace
{
    // Sample 300 of the second block at 512 and 1024 samples, sample 44 of a
    // block at 64.
    constexpr int notePosition = 1024 + 300;
    constexpr int renderLength = 4096;
    constexpr int note = 48;  // in every excitation's range, the strikers' too
    constexpr float onsetLevel = 1.0e-4f;

    // The first sample at which any channel leaves silence.
    int onsetOf (const juce::AudioBuffer<float>& output)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                if (std::abs (output.getSample (channel, i)) > onsetLevel)
                    return i;

        return -1;
    }

    std::unique_ptr<SkarnvelAudioProcessor> processorOfType (int type)
    {
        auto processor = std::make_unique<SkarnvelAudioProcessor>();
        processor->apvts.state.setProperty (ParameterIDs::etype, type, nullptr);
        return processor;
    }

    juce::MidiBuffer noteOnAt (int position)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
        return midi;
    }

    constexpr int blockSizes[] = { 1, 64, 512, 1024 };
}

TEST (NoteTiming, NoteOnSoundsFromItsSampleWhateverTheBlockSize)
{
    for (const double rate : { 48000.0, 96000.0 })
        for (int type = 1; type <= 5; ++type)
        {
            SCOPED_TRACE (juce::String (rate) + " type " + juce::String (type));
            int reference = -1;

            for (const int blockSize : blockSizes)
            {
                SCOPED_TRACE (blockSize);
                auto processor = processorOfType (type);
                const int onset = onsetOf (renderInBlocks (*processor, rate, blockSize, noteOnAt (notePosition), renderLength));
                EXPECT_GE (onset, notePosition);  // nothing sounds before the note
                if (blockSize == 1)
                    reference = onset;
                EXPECT_LE (std::abs (onset - reference), 2);
            }

            EXPECT_LT (reference, notePosition + (int) (rate * 0.005));  // the onset of the note itself
        }
}

TEST (NoteTiming, NotesCutByBlocksMatchTheSampleBySampleRender)
{
    struct Case
    {
        const char* name;
        int noteOn, noteOff, blockSize;
        std::vector<int> types;
    };

    const Case cases[] = {
        // Held for 600 samples inside one block: released where the note-off
        // stands, not before the note has sounded.
        { "note-on and note-off in one block", 1024 + 100, 1024 + 700, 1024, { 1, 2, 3, 4, 5 } },
        // Both on the last sample of their blocks.
        { "events at the last sample of a block", 1023, 2047, 512, { 1, 2, 5 } },
    };

    for (const auto& c : cases)
        for (const int type : c.types)
        {
            SCOPED_TRACE (juce::String (c.name) + ", type " + juce::String (type));
            juce::MidiBuffer events;
            events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), c.noteOn);
            events.addEvent (juce::MidiMessage::noteOff (1, note), c.noteOff);

            auto inBlocks = processorOfType (type);
            auto sampleBySample = processorOfType (type);
            const auto output = renderInBlocks (*inBlocks, 48000.0, c.blockSize, events, renderLength);
            const auto reference = renderInBlocks (*sampleBySample, 48000.0, 1, events, renderLength);

            EXPECT_EQ (inBlocks->engine().heldNotes(), 0);
            EXPECT_GE (onsetOf (output), c.noteOn);
            EXPECT_LE (std::abs (onsetOf (output) - onsetOf (reference)), 2);
            EXPECT_GT (output.getMagnitude (0, c.noteOn, c.noteOff - c.noteOn), 0.001f);
            EXPECT_LE (largestDifference (output, reference), 1.0e-6f * reference.getMagnitude (0, renderLength));
        }
}

TEST (NoteTiming, EventsOutsideTheBlockAreKept)
{
    auto processor = processorOfType (2);
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (juce::jmax (2, processor->getTotalNumOutputChannels()), 512);

    // Before the block: acts at its first sample.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), -20);
    block.clear();
    processor->processBlock (block, midi);
    EXPECT_EQ (processor->engine().heldNotes(), 1);
    EXPECT_GT (block.getMagnitude (0, 0, 512), 0.001f);
    EXPECT_LT (onsetOf (block), 100);

    // Past the end: acts after the last sample, and the note-off is not lost.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, note), 800);
    processor->processBlock (block, midi);
    EXPECT_EQ (processor->engine().heldNotes(), 0);
    EXPECT_EQ (midi.getNumEvents(), 0);

    // An empty block still handles its MIDI, wherever the host placed it.
    juce::AudioBuffer<float> empty (block.getNumChannels(), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, note + 7, (juce::uint8) 100), 40);
    processor->processBlock (empty, midi);
    EXPECT_EQ (processor->engine().heldNotes(), 2);
    midi.addEvent (juce::MidiMessage::noteOff (1, note), 40);
    midi.addEvent (juce::MidiMessage::noteOff (1, note + 7), 90);
    processor->processBlock (empty, midi);
    EXPECT_EQ (processor->engine().heldNotes(), 0);
}

TEST (NoteTiming, NoteOnSoundsFromItsSampleThroughTheBuiltBundle)
{
    for (const int type : { 2, 5 })
    {
        SCOPED_TRACE (type);
        int onsets[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            const int blockSize = i == 0 ? 64 : 1024;
            auto hosted = loadBuiltPlugin (48000.0, blockSize);
            ASSERT_NE (hosted.instance, nullptr) << hosted.error;
            ASSERT_TRUE (editHostedPluginState (*hosted.instance, [type] (juce::XmlElement& state)
                                                { state.setAttribute ("etype", type); }));
            onsets[i] = onsetOf (renderInBlocks (*hosted.instance, 48000.0, blockSize, noteOnAt (notePosition), renderLength));
        }

        EXPECT_GE (onsets[0], notePosition);
        EXPECT_LT (onsets[0], notePosition + 240);
        EXPECT_LE (std::abs (onsets[0] - onsets[1]), 2);
    }
}
