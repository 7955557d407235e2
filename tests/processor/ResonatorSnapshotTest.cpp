#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "support/ProcessorHarness.h"

namespace
{
    using namespace ParameterIDs;

    // The 80 values of the resonator: 35 properties and 45 parameters.
    struct Resonator80
    {
        std::array<double, numBars> rigidities {};
        std::array<double, 2 * numSprings> positions {};
        std::array<float, 45> parameters {};  // normalised positions
        std::array<float, 45> rawValues {};
        std::array<int, numSprings> switches {};

        bool operator== (const Resonator80& o) const
        {
            return rigidities == o.rigidities && positions == o.positions && parameters == o.parameters
                && rawValues == o.rawValues && switches == o.switches;
        }
    };

    // The 45 parameters in the order the randomisation writes them.
    std::array<Param, 45> resonatorParameters()
    {
        std::array<Param, 45> list {};
        size_t i = 0;
        for (int bar = 0; bar < numBars; ++bar)
        {
            list[i++] = barSustain (bar);
            list[i++] = barTone (bar);
            list[i++] = barMass (bar);
        }
        for (int s = 0; s < numSprings; ++s) list[i++] = springFrequency (s);
        for (int s = 0; s < numSprings; ++s) list[i++] = springNonlinearity (s);
        for (int s = 0; s < numSprings; ++s) list[i++] = springDecay (s);
        return list;
    }

    Resonator80 observe (SkarnvelAudioProcessor& processor)
    {
        Resonator80 seen;
        const auto& state = processor.apvts.state;
        for (int bar = 0; bar < numBars; ++bar)
            seen.rigidities[(size_t) bar] = (double) state[barStiffness (bar)];
        for (int s = 0; s < numSprings; ++s)
        {
            seen.positions[(size_t) (2 * s)] = (double) state[springPos1 (s)];
            seen.positions[(size_t) (2 * s + 1)] = (double) state[springPos2 (s)];
            seen.switches[(size_t) s] = (int) state[springOn (s)];
        }
        const auto list = resonatorParameters();
        for (size_t i = 0; i < list.size(); ++i)
        {
            seen.parameters[i] = processor.getParameters()[list[i]]->getValue();
            seen.rawValues[i] = processor.raw (list[i]);
        }
        return seen;
    }

    // The randomisation's table walked with a generator of our own: the
    // values a processor seeded alike must hold afterwards.
    Resonator80 expectedAfterRandomise (SkarnvelAudioProcessor& processor, const Resonator80& before,
                                        juce::Random& random, const std::array<bool, numBars>& open, int* draws = nullptr)
    {
        Resonator80 expected = before;
        int count = 0;
        const auto list = resonatorParameters();
        auto parameterTo = [&] (size_t i, float v)
        {
            auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[list[i]]);
            const float raw = parameter->convertFrom0to1 (v);
            expected.parameters[i] = parameter->convertTo0to1 (raw);
            expected.rawValues[i] = raw;
            ++count;
        };

        for (size_t bar = 0; bar < numBars; ++bar)
            if (open[bar])
                expected.rigidities[bar] = random.nextDouble() * 100.0, ++count;
        for (auto& position : expected.positions)
            position = random.nextDouble(), ++count;
        for (size_t bar = 0; bar < numBars; ++bar)
            if (open[bar])
                for (size_t k = 0; k < 3; ++k)
                    parameterTo (3 * bar + k, random.nextFloat());
        for (size_t i = 15; i < 45; ++i)
            parameterTo (i, random.nextFloat());
        for (auto& on : expected.switches)
            on = random.nextFloat() > 0.5f ? 1 : 0, ++count;

        if (draws != nullptr)
            *draws = count;
        return expected;
    }

    void randomise (SkarnvelAudioProcessor& processor, const std::array<bool, numBars>& open)
    {
        processor.randomiseResonator (open[0], open[1], open[2], open[3], open[4]);
    }

    constexpr std::array<bool, numBars> allOpen { true, true, true, true, true };
}

TEST (ResonatorSnapshot, SeededRandomisationDrawsInTheStatedOrder)
{
    struct Case { const char* name; std::array<bool, numBars> open; int draws; };
    const Case cases[] = {
        { "all bars open", allOpen, 80 },
        { "all bars locked", { false, false, false, false, false }, 60 },
        { "bar 2 locked", { true, true, false, true, true }, 76 },
        { "only bar 4 open", { false, false, false, false, true }, 64 },
        { "bars 0 and 3 locked", { false, true, true, false, true }, 72 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkarnvelAudioProcessor processor;
        const auto before = observe (processor);

        processor.seedRandomGenerator (1234);
        randomise (processor, c.open);

        juce::Random reference (1234);
        int draws = 0;
        const auto expected = expectedAfterRandomise (processor, before, reference, c.open, &draws);
        EXPECT_EQ (draws, c.draws);

        const auto after = observe (processor);
        EXPECT_EQ (after.rigidities, expected.rigidities);
        EXPECT_EQ (after.positions, expected.positions);
        EXPECT_EQ (after.parameters, expected.parameters);
        EXPECT_EQ (after.rawValues, expected.rawValues);
        EXPECT_EQ (after.switches, expected.switches);

        // Exactly that many numbers were taken from the sequence.
        EXPECT_EQ (processor.random.nextInt(), reference.nextInt());

        // A locked bar keeps its own four values.
        for (size_t bar = 0; bar < numBars; ++bar)
        {
            if (c.open[bar])
                continue;
            EXPECT_EQ (after.rigidities[bar], before.rigidities[bar]);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ (after.parameters[3 * bar + k], before.parameters[3 * bar + k]);
        }
    }
}

TEST (ResonatorSnapshot, LockedBarShiftsTheLaterDraws)
{
    SkarnvelAudioProcessor unlocked, locked;
    unlocked.seedRandomGenerator (77);
    locked.seedRandomGenerator (77);
    randomise (unlocked, allOpen);
    randomise (locked, { true, true, false, true, true });

    const auto& u = unlocked.apvts.state;
    const auto& l = locked.apvts.state;
    EXPECT_EQ ((double) l[bar0stiffness], (double) u[bar0stiffness]);
    EXPECT_EQ ((double) l[bar1stiffness], (double) u[bar1stiffness]);
    EXPECT_EQ ((double) l[bar3stiffness], (double) u[bar2stiffness]);
    EXPECT_EQ ((double) l[bar4stiffness], (double) u[bar3stiffness]);
    EXPECT_EQ ((double) l[spring0pos1] * 100.0, (double) u[bar4stiffness]);
    EXPECT_EQ ((double) l[spring0pos2], (double) u[spring0pos1]);
}

TEST (ResonatorSnapshot, UndoBringsBackAllEightyValuesExactly)
{
    SkarnvelAudioProcessor processor;
    processor.seedRandomGenerator (5);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);  // from the defaults first, then from randomised states
        const auto before = observe (processor);

        randomise (processor, round == 1 ? std::array<bool, numBars> { true, false, true, false, true } : allOpen);
        const auto randomised = observe (processor);
        EXPECT_FALSE (randomised == before);

        processor.restoreResonator();
        EXPECT_TRUE (observe (processor) == before);

        // The snapshot stays: a second restore writes the same values again.
        processor.getParameters()[spr2afreq]->setValueNotifyingHost (0.9f);
        processor.apvts.state.setProperty (spring1pos1, 0.0125, nullptr);
        processor.restoreResonator();
        EXPECT_TRUE (observe (processor) == before);

        randomise (processor, allOpen);
    }
}

TEST (ResonatorSnapshot, SnapshotHoldsTheCurrentValues)
{
    SkarnvelAudioProcessor processor;
    processor.apvts.state.setProperty (bar3stiffness, 42.5, nullptr);
    processor.apvts.state.setProperty (spring7pos2, 0.125, nullptr);
    processor.apvts.state.setProperty (spring9on, 0, nullptr);
    processor.apvts.state.removeProperty (spring4pos1, nullptr);
    processor.getParameters()[spr5t60]->setValueNotifyingHost (0.25f);
    processor.storeResonatorSnapshot();

    const auto& snapshot = processor.resonatorSnapshot;
    EXPECT_EQ (snapshot.snapshotRigidities[3], 42.5);
    EXPECT_EQ (snapshot.snapshotRigidities[0], 20.0);
    EXPECT_EQ (snapshot.snapshotSpringPositions[15], 0.125);
    EXPECT_EQ (snapshot.snapshotSpringPositions[8], 0.0);  // a missing property reads 0
    EXPECT_EQ (snapshot.snapshotSpringPositions[9], 0.74);
    EXPECT_EQ (snapshot.snapshotSpringSwitches[9], 0);
    EXPECT_EQ (snapshot.snapshotSpringSwitches[0], 1);
    EXPECT_EQ (snapshot.snapshotParameters[15 + 20 + 5], processor.getParameters()[spr5t60]->getValue());
    EXPECT_EQ (snapshot.snapshotParameters[2], processor.getParameters()[bar0mass]->getValue());
}

TEST (ResonatorSnapshot, EveryWriteHappensWhileTheRebuildIsHeld)
{
    SkarnvelAudioProcessor processor;

    struct Probe : juce::ValueTree::Listener, juce::AudioProcessorParameter::Listener
    {
        explicit Probe (ThreadHandover& h) : handover (h) {}
        // The tree, parameter values included, is written while the rebuild
        // is held; the parameters' listeners (the host among them) are told
        // afterwards, the rebuild still held: until the framework's adapter
        // has been told, the engine's raw value is still the old one.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            ++writes;
            held += handover.isStateChangeInProgress() && handover.isRebuildRequested() ? 1 : 0;
        }
        void parameterValueChanged (int, float) override
        {
            ++notices;
            toldHeld += handover.isStateChangeInProgress() ? 1 : 0;
        }
        void parameterGestureChanged (int, bool) override {}
        ThreadHandover& handover;
        int writes = 0, held = 0, notices = 0, toldHeld = 0;
    } probe (processor.handover);

    processor.apvts.state.addListener (&probe);
    for (auto p : resonatorParameters())
        processor.getParameters()[p]->addListener (&probe);

    processor.seedRandomGenerator (3);
    randomise (processor, allOpen);
    EXPECT_GE (probe.writes, 70);  // a write that changes nothing notifies nobody
    EXPECT_EQ (probe.held, probe.writes);
    EXPECT_GE (probe.notices, 40);
    EXPECT_EQ (probe.toldHeld, probe.notices);
    EXPECT_TRUE (processor.handover.isRebuildRequested());
    EXPECT_FALSE (processor.handover.isStateChangeInProgress());

    probe.writes = probe.held = probe.notices = probe.toldHeld = 0;
    processor.restoreResonator();
    EXPECT_GE (probe.writes, 70);
    EXPECT_EQ (probe.held, probe.writes);
    EXPECT_GE (probe.notices, 40);
    EXPECT_EQ (probe.toldHeld, probe.notices);
    EXPECT_FALSE (processor.handover.isStateChangeInProgress());

    for (auto p : resonatorParameters())
        processor.getParameters()[p]->removeListener (&probe);
    processor.apvts.state.removeListener (&probe);
}

TEST (ResonatorSnapshot, RandomisationIsRebuiltAfterTheFade)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.prepare (44100.0, 512);
    harness.render (1024, 512, ProcessorHarness::noteOn (60));

    processor.seedRandomGenerator (8);
    randomise (processor, allOpen);
    ASSERT_TRUE (processor.handover.isRebuildRequested());

    int blocks = 0;
    while (processor.handover.isRebuildRequested() && blocks < 20)
    {
        harness.runBlock (512);
        ++blocks;
    }
    EXPECT_FALSE (processor.handover.isRebuildRequested());
    EXPECT_GE (blocks, 7);  // 3334 samples of fade, then the rebuild
    EXPECT_EQ (processor.engine().fadeGain(), 1.0f);

    // The model was configured from the values the randomisation wrote.
    for (int bar = 0; bar < numBars; ++bar)
        EXPECT_EQ (processor.handover.real (StateSlot::barStiffness (bar)), (double) processor.apvts.state[barStiffness (bar)]);
    for (int s = 0; s < numSprings; ++s)
        EXPECT_EQ (processor.handover.integer (StateSlot::springOn (s)), (int) processor.apvts.state[springOn (s)]);
}

TEST (ResonatorSnapshot, ControllerRandomisesAllBarsOnTheMessageThread)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.prepare (48000.0, 256);
    const auto before = observe (processor);

    processor.seedRandomGenerator (99);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 0);
    harness.runBlock (256, midi);

    // The audio thread only asked; the tree is untouched until the message
    // thread takes the request up.
    EXPECT_TRUE (observe (processor) == before);
    EXPECT_TRUE (processor.handover.isRandomisePending());

    processor.serviceMessageThreadRequests();
    juce::Random reference (99);
    EXPECT_TRUE (observe (processor) == expectedAfterRandomise (processor, before, reference, allOpen));
    EXPECT_FALSE (processor.handover.isRandomisePending());
    EXPECT_FALSE (processor.handover.isStateChangeInProgress());

    // "Undo" goes back to the values before the controller.
    processor.restoreResonator();
    EXPECT_TRUE (observe (processor) == before);
}

TEST (ThreadsResonator, ConcurrentCallersNeverInterleave)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.prepare (48000.0, 128);
    harness.render (512, 128, ProcessorHarness::noteOn (60));

    // Every configuration the randomisations can leave, in sequence: each call
    // takes the next 80 numbers, whichever thread makes it.
    constexpr int callsPerThread = 12;
    constexpr int callers = 2;
    processor.seedRandomGenerator (4242);
    std::vector<Resonator80> possible { observe (processor) };
    {
        SkarnvelAudioProcessor scratch;
        juce::Random reference (4242);
        for (int i = 0; i < callsPerThread * callers; ++i)
            possible.push_back (expectedAfterRandomise (scratch, possible.back(), reference, allOpen));
    }

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 128);
        juce::MidiBuffer midi;
        while (running.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t)
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < callsPerThread; ++i)
            {
                randomise (processor, allOpen);
                if ((i + t) % 3 == 0)
                    processor.restoreResonator();
            }
        });

    // A host saving meanwhile sees one whole configuration or another, never
    // a mixture.
    std::vector<juce::MemoryBlock> saved;
    threads.emplace_back ([&]
    {
        for (int i = 0; i < 30; ++i)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            saved.push_back (block);
        }
    });

    for (auto& thread : threads)
        thread.join();
    running.store (false);
    audio.join();

    // Through the saved text a double comes back to 16 significant digits.
    auto near = [] (const auto& a, const auto& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-12)
                return false;
        return true;
    };
    auto matchesOne = [&] (SkarnvelAudioProcessor& p)
    {
        const auto seen = observe (p);
        for (const auto& candidate : possible)
            if (near (candidate.rigidities, seen.rigidities) && near (candidate.positions, seen.positions)
                && candidate.parameters == seen.parameters && candidate.switches == seen.switches)
                return true;
        return false;
    };

    EXPECT_TRUE (matchesOne (processor));
    for (const auto& block : saved)
    {
        SkarnvelAudioProcessor reader;
        reader.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (matchesOne (reader));
    }

    // The last randomisation's rebuild is served once the audio side runs on.
    for (int i = 0; i < 60 && processor.handover.isRebuildRequested(); ++i)
        harness.runBlock (128);
    EXPECT_FALSE (processor.handover.isRebuildRequested());
}
