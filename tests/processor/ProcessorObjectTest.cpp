/*
 * Questions the processor object directly, with no host and no preparation first. Each test builds
 * its own processor, so nothing carries over from one to the next. Together they pin the fixed
 * answers, the bus layouts it takes, the inert program calls, the zeros written before
 * preparation, and the separate random seeds of two instances.
 */
#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    using Set = juce::AudioChannelSet;

    // The second output is stereo in every layout built here, so a rejection in the matrix can
    // only come from the input, the first output or the pair of them. All three buses must be
    // listed: JUCE turns down a layout whose bus counts differ from the processor's before asking
    // about its channel sets.
    juce::AudioProcessor::BusesLayout layoutOf (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        layout.outputBuses.add (Set::stereo());
        return layout;
    }
}

TEST (ProcessorObject, AnswersTheHostsQuestions)
{
    SkarnvelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Skarnvel Vonde");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 1.0);

    // These counts are asserted, not expected, because getBus gives null for an index out of range
    // and the lines below dereference it.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Skarnvel12");
    EXPECT_EQ (processor.getBus (false, 1)->getName(), "Skarnvel34");
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    // The second output starts switched off yet still has stereo as the layout it takes when
    // enabled.
    EXPECT_FALSE (processor.getBus (false, 1)->isEnabled());
    EXPECT_EQ (processor.getBus (false, 1)->getDefaultLayout(), Set::stereo());
}

TEST (ProcessorObject, BusLayoutMatrix)
{
    SkarnvelAudioProcessor processor;
    struct Case { Set input, output; bool accepted; };
    // Matching input and output is necessary but not enough: stereo and quadraphonic pairs pass,
    // while equal mono, 5.1 and disabled pairs are refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::quadraphonic(), Set::quadraphonic(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::quadraphonic(), false },
        { Set::quadraphonic(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::mono(), Set::mono(), false },
    };

    for (auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorObject, ProgramsChangeNothing)
{
    SkarnvelAudioProcessor processor;
    // The whole parameter state as text, so a change to any property in it would show in the last
    // comparison.
    const auto before = processor.apvts.copyState().toXmlString();
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Skarnvel Vonde");
    // Index 3 lies outside the single program, and the call must leave the current one at 0.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Skarnvel Vonde");
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

TEST (ProcessorObject, UnpreparedProcessorWritesZerosAndTakesNoMidi)
{
    // Before its first preparation the instrument plays nothing, but the
    // host's buffer still gets exact zeros, whatever it held.
    SkarnvelAudioProcessor processor;
    juce::AudioBuffer<float> buffer (4, 256);
    // The fixed seed gives the same noise on each run, scaled from 0..1 to -1..1, so zeros
    // afterwards must have been written by processBlock.
    juce::Random noise (42);
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, noise.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 10);

    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), 0.0f) << "channel " << channel << ", sample " << i;
    // The events are consumed even though nothing plays, so none of them goes back to the host.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (processor.engine().isSoundActive());
}

TEST (ProcessorObject, TwoInstancesSeedTheirGeneratorsApart)
{
    SkarnvelAudioProcessor first, second;
    // The two are built back to back, so a seed taken from a coarse clock alone could come out
    // equal.
    EXPECT_NE (first.random.nextInt64(), second.random.nextInt64());
}
