#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "processor/StateBlock.h"
#include "processor/StateTreeAccess.h"
#include "support/GuiFixture.h"
#include "support/PlayingAudioThread.h"
#include "support/PresetUserFixture.h"

// A host that saves or restores on a thread of its own (autosave, project
// save, undo) while the user works in the open editor and the audio thread
// plays. The threads really overlap: the host thread runs for the whole time
// the message thread edits, ticks and paints. These run under
// ThreadSanitizer in CI.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    constexpr double blockRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr double runMilliseconds = 1200.0;

    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    // A user with two presets, each of which names itself in its notes and
    // holds its own "bar2tone", so that a save shows which preset it holds.
    class ThreadsHostAndEditor : public PresetUserFixture
    {
    protected:
        ThreadsHostAndEditor()
        {
            writePreset ("Bars.First.kspreset", "First", 25.0);
            writePreset ("Bars.Second.kspreset", "Second", 75.0);
        }

        void writePreset (const juce::String& fileName, const juce::String& notes, double tone)
        {
            writePresetFile (fileName, [&] (juce::ValueTree& tree)
            {
                tree.setProperty (presetnotes, notes, nullptr);
                // The number a load then writes: a save between the two shows it.
                tree.setProperty (currentpreset, 9, nullptr);
                setParameterInTree (tree, bar2tone, tone);
            });
        }

        // The host's audio thread, playing beside the editor.
        std::unique_ptr<PlayingAudioThread> startPlaying()
        {
            processor->setRateAndBufferSizeDetails (blockRate, blockSize);
            processor->prepareToPlay (blockRate, blockSize);
            return std::make_unique<PlayingAudioThread> (*processor, blockSize, 4, 8);
        }

        // The message loop runs for real: the editor's and the framework's
        // timers fire, and the attachments' asynchronous updates arrive.
        static void runMessageLoop (int milliseconds = 1)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        }

        // A load or the default instrument is refused while the sound fades
        // for a rebuild, as the user would see; wait for the fade to end.
        void waitUntilNotFading()
        {
            const auto deadline = now() + 200.0;
            while (processor->isFading() && now() < deadline)
                runMessageLoop();
        }
    };

    double toneIn (const juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
            if (child->getStringAttribute ("id") == id (bar2tone))
                return child->getDoubleAttribute ("value");
        return -1.0;
    }

    // A value the parameter can hold: its range snaps it to itself.
    bool isHeldExactly (Param p, float value)
    {
        const auto& s = spec (p);

        if (s.kind == ParameterKind::integer)
            return value == std::round (value) && value >= s.minimum && value <= s.maximum;

        return juce::NormalisableRange<float> (s.minimum, s.maximum, s.step, s.skew).snapToLegalValue (value) == value;
    }

    // Every parameter at a value it can hold, as its range snaps it: never
    // one a float step beside it, which no write ever made.
    juce::String inexactParameterIn (const juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
        {
            for (int i = 0; i < numParameters; ++i)
            {
                if (child->getStringAttribute ("id") != id ((Param) i))
                    continue;

                const auto value = (float) child->getDoubleAttribute ("value");

                if (! isHeldExactly ((Param) i, value))
                    return id ((Param) i) + " at " + juce::String::formatted ("%.9g", (double) value);
            }
        }

        return {};
    }

    // A saved block is one whole state: ours, every property present, and
    // the preset number, the notes and the tone of one preset together (a
    // load, a save and the default instrument each write several of them).
    juce::String problemWith (const juce::MemoryBlock& block)
    {
        const auto xml = StateBlock::read (block.getData(), (int) block.getSize());

        if (xml == nullptr || ! xml->hasTagName (treeType.toString()))
            return "not a state block";

        for (const auto& spec : statePropertyTable)
            if (! xml->hasAttribute (spec.identifier->toString()))
                return "no " + spec.identifier->toString();

        if (const auto inexact = inexactParameterIn (*xml); inexact.isNotEmpty())
            return inexact;

        const int number = xml->getIntAttribute (currentpreset.toString());
        const auto notes = xml->getStringAttribute (presetnotes.toString());
        const auto tone = toneIn (*xml);

        const bool whole = (number == 0 && std::abs (tone - 60.0) < 1e-3)
                        || (number == 1 && notes.startsWith ("First") && std::abs (tone - 25.0) < 1e-3)
                        || (number == 2 && notes.startsWith ("Second") && std::abs (tone - 75.0) < 1e-3);

        return whole ? juce::String() : "torn: preset " + juce::String (number) + ", notes \"" + notes
                                            + "\", tone " + juce::String (tone);
    }
}

TEST_F (ThreadsHostAndEditor, ASaveOnAHostThreadIsAlwaysOneWholeStateWhileTheUserEdits)
{
    auto editor = open();
    const auto audio = startPlaying();

    std::atomic<bool> saving { true };
    std::atomic<int> saves { 0 };
    juce::String firstProblem;

    std::thread host ([&]
    {
        while (saving.load())
        {
            juce::MemoryBlock block;
            processor->getStateInformation (block);
            const auto problem = problemWith (block);

            if (problem.isNotEmpty() && firstProblem.isEmpty())
                firstProblem = problem;

            saves.fetch_add (1);
        }
    });

    auto& driver = editor->driverView;
    auto& filter = editor->filterView;
    auto& odg = editor->odgView;
    auto& resonator = editor->resonatorView;
    RW4_SlideOnOff* switches[] = { &filter.eqSwitch, &filter.vcfSwitch, &filter.wahSwitch, &odg.gateDelaySwitch,
                                   &odg.lfo2Switch, &driver.polyphonicSwitch, &editor->resSetupView.springSwitches[3] };
    juce::Random random (20);
    int round = 0;

    for (const auto end = now() + runMilliseconds; now() < end; ++round)
    {
        // A switch slid on or off.
        GuiTest::Mouse (*switches[round % (int) std::size (switches)]).click ({ round % 2 == 0 ? 35.0f : 5.0f, 10.0f });

        // A knob turned, and an EQ point dragged (the EQ writes through the tree).
        const Param knobs[] = { cutoff, drive, stiffness, bar0gain };
        if (auto* knob = editor->attachedSlider (knobs[round % (int) std::size (knobs)]))
            knob->setValue (knob->getMinimum() + random.nextDouble() * (knob->getMaximum() - knob->getMinimum()), juce::sendNotificationSync);
        {
            GuiTest::Mouse mouse (filter.eqView);
            mouse.dragThrough ({ { 40.0f, 60.0f }, { 40.0f + (float) (round % 30), 50.0f }, { 45.0f, 40.0f } });
        }

        // A spring end dragged along its track, and the rigidity dial turned.
        {
            const int spring = round % numSprings;
            const auto& track = resonator.getPos1Track (spring);
            const auto target = track.getPointAlongLine ((0.2f + 0.06f * (float) (round % 10)) * track.getLength());
            GuiTest::Mouse mouse (resonator);
            mouse.dragThrough ({ resonator.pos1Point (spring), target });
        }
        GuiTest::Mouse (editor->resSetupView.rigidityDial).dragThrough ({ { 20.0f, 30.0f }, { 20.0f, 30.0f - (float) (round % 20) } });

        // The preset bar: loads, notes typed and saved, the default instrument.
        if (round % 6 == 0)
        {
            waitUntilNotFading();
            const int preset = (round / 6) % 3;

            if (preset == 2)
            {
                choose (*editor, Item::defaultInstrumentItem);
            }
            else
            {
                choose (*editor, Item::firstPresetItem + preset);
                int loaded = 0;
                {
                    // The test reads the tree as the editor's own code does.
                    const StateTreeAccess access (*processor);
                    loaded = (int) processor->apvts.state[currentpreset];
                }

                if (loaded > 0)
                {
                    editor->presetNotes.textEditor.setText ((loaded == 1 ? "First" : "Second") + juce::String (", take ") + juce::String (round), true);
                    choose (*editor, Item::saveItem);
                }
            }
        }

        runMessageLoop();
    }

    saving.store (false);
    host.join();
    audio->stop();

    EXPECT_TRUE (firstProblem.isEmpty()) << firstProblem;
    EXPECT_GT (saves.load(), 20);
    EXPECT_GT (round, 20);
    EXPECT_GT (audio->blocks.load(), 20);
    EXPECT_TRUE (audio->finite.load());

    // What is left is what the user made: the last save is the state as it stands.
    juce::MemoryBlock last, again;
    processor->getStateInformation (last);
    EXPECT_TRUE (problemWith (last).isEmpty()) << problemWith (last);
    processor->getStateInformation (again);
    EXPECT_EQ (last, again);
}

TEST_F (ThreadsHostAndEditor, ASaveOnAHostThreadHoldsEveryParameterExactlyWhileRandAndUndoChangeThem)
{
    auto editor = open();
    const auto audio = startPlaying();

    std::atomic<bool> saving { true };
    std::atomic<int> saves { 0 }, inexact { 0 };
    juce::String firstProblem;

    std::thread host ([&]
    {
        while (saving.load())
        {
            juce::MemoryBlock block;
            processor->getStateInformation (block);
            const auto xml = StateBlock::read (block.getData(), (int) block.getSize());
            const auto problem = xml == nullptr ? juce::String ("not a state block") : inexactParameterIn (*xml);

            if (problem.isNotEmpty())
            {
                if (inexact.fetch_add (1) == 0)
                    firstProblem = problem;
            }

            saves.fetch_add (1);
        }
    });

    // The host's own listener of every parameter takes its time over the
    // changes the plug-in makes (it records them for its undo, say).
    struct SlowListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            if (slow)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        void parameterGestureChanged (int, bool) override {}
        bool slow = false;
    } slowListener;

    for (auto* parameter : processor->getParameters())
        parameter->addListener (&slowListener);

    auto& resonator = editor->resonatorView;
    int round = 0;

    for (const auto end = now() + runMilliseconds; now() < end; ++round)
    {
        // Every parameter moved a little, as a host's automation moves it,
        // just before: its write-back into the tree is still to be done.
        for (auto* parameter : processor->getParameters())
        {
            const auto value = parameter->getValue();
            parameter->setValueNotifyingHost (value < 0.5f ? value + 0.01f : value - 0.01f);
        }

        // Rand, then Undo: the click asks, the editor's next tick does it.
        GuiTest::Mouse (resonator).click ({ 232.0f, round % 2 == 0 ? 258.0f : 282.0f });
        slowListener.slow = true;
        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
        slowListener.slow = false;

        runMessageLoop();
    }

    saving.store (false);
    host.join();
    audio->stop();

    for (auto* parameter : processor->getParameters())
        parameter->removeListener (&slowListener);

    EXPECT_EQ (inexact.load(), 0) << "of " << saves.load() << " saves in " << round << " rounds; the first: " << firstProblem;
    EXPECT_GT (saves.load(), 20);
    EXPECT_GT (round, 20);
    EXPECT_TRUE (audio->finite.load());
}

TEST_F (ThreadsHostAndEditor, ARestoreOnAHostThreadIsShownWholeAtTheNextTickWhileTheEditorPaints)
{
    // Two states the views tell apart in four places at once.
    struct Shown
    {
        int excitationType, gateDelayMode;
        bool eqOn;
        juce::String notes;
        bool operator== (const Shown& other) const
        {
            return excitationType == other.excitationType && gateDelayMode == other.gateDelayMode && eqOn == other.eqOn && notes == other.notes;
        }
    };

    auto stateWith = [] (int type, int gateOrDelay, int eq, const char* notes)
    {
        SkarnvelAudioProcessor other;
        other.apvts.state.setProperty (etype, type, nullptr);
        other.apvts.state.setProperty (gdtype, gateOrDelay, nullptr);
        other.apvts.state.setProperty (eqon, eq, nullptr);
        other.apvts.state.setProperty (presetnotes, notes, nullptr);
        juce::MemoryBlock block;
        other.getStateInformation (block);
        return block;
    };

    const juce::MemoryBlock states[] = { stateWith (2, RW4_ODGView::gateMode, 0, "State A"),
                                         stateWith (5, RW4_ODGView::delayMode, 1, "State B") };
    const Shown expected[] = { { 2, RW4_ODGView::gateMode, false, "State A" },
                               { 5, RW4_ODGView::delayMode, true, "State B" } };

    auto editor = open();
    auto shown = [&editor]
    {
        return Shown { editor->driverView.getExcitationType(), editor->odgView.getMode(),
                       editor->filterView.eqView.isEqOn(), editor->presetNotes.textEditor.getText() };
    };
    const auto initial = shown();
    const auto audio = startPlaying();

    std::atomic<bool> restoring { true };
    std::atomic<int> restores { 0 };

    std::thread host ([&]
    {
        for (int n = 0; restoring.load(); ++n)
        {
            const auto& block = states[n % 2];
            processor->setStateInformation (block.getData(), (int) block.getSize());
            restores.store (n + 1);
            // A breath between restores, so the lock does not starve the editor.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    int ticks = 0, torn = 0;

    // Painting is slow under the thread sanitizer: enough ticks, within a bound.
    const auto start = now();
    for (; (now() < start + runMilliseconds || ticks < 12) && now() < start + 5 * runMilliseconds; ++ticks)
    {
        GuiTest::fireTimer (*editor);
        if (ticks % 2 == 0)
            EXPECT_TRUE (GuiTest::snapshot (*editor).isValid());

        const auto seen = shown();
        if (! (seen == initial || seen == expected[0] || seen == expected[1]))
            ++torn;

        runMessageLoop();
    }

    restoring.store (false);
    host.join();
    audio->stop();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (ticks, 10);
    EXPECT_GT (restores.load(), 10);
    EXPECT_TRUE (audio->finite.load());

    // The last restore is what the next tick shows.
    GuiTest::fireTimer (*editor);
    EXPECT_TRUE (shown() == expected[(restores.load() - 1) % 2]);
}

// ---------------------------------------------------------------------------
// A host that answers a parameter change by saving on a thread of its own
// (holding a lock of its own, which its parameter callback then waits for).
// The VST3 wrapper calls the host's performEdit synchronously from every
// parameter write on the message thread; a write made under the state lock
// would keep that save waiting, and a real host deadlocked.

namespace
{
    class SavingHost : public juce::AudioProcessorListener
    {
    public:
        explicit SavingHost (SkarnvelAudioProcessor& p) : processor (p) { processor.addListener (this); }

        ~SavingHost() override
        {
            processor.removeListener (this);
            for (auto& save : saves)
                save.join();
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            ++callbacks;

            // One save kept waiting is enough to know; the rest are not waited for.
            if (keptWaiting > 0)
                return;

            auto finished = std::make_shared<std::atomic<bool>> (false);
            auto block = std::make_shared<juce::MemoryBlock>();
            saves.emplace_back ([this, finished, block]
            {
                processor.getStateInformation (*block);
                finished->store (true);
            });

            const auto deadline = now() + 1000.0;
            while (! finished->load() && now() < deadline)
                std::this_thread::sleep_for (std::chrono::microseconds (100));

            if (! finished->load())
                ++keptWaiting;
            else if (const auto problem = problemWith (*block); problem.isNotEmpty() && firstProblem.isEmpty())
                firstProblem = problem;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        SkarnvelAudioProcessor& processor;
        std::vector<std::thread> saves;
        int callbacks = 0, keptWaiting = 0;
        juce::String firstProblem;
    };
}

TEST_F (ThreadsHostAndEditor, AHostSavingFromItsParameterCallbackIsNeverKeptWaiting)
{
    auto editor = open();
    // Bar 2 keeps its tone through "Rand", so every save names one whole preset.
    editor->resSetupView.lockButtons[2].unlocked = false;

    struct Case
    {
        const char* action;
        std::function<void()> perform;
    };

    const Case cases[] = {
        { "preset load", [&] { choose (*editor, Item::firstPresetItem + 1); } },
        { "default instrument", [&] { choose (*editor, Item::defaultInstrumentItem); } },
        { "Rand", [&] { editor->resonatorView.randRequested = true; GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
        { "Undo", [&] { editor->resonatorView.undoRequested = true; GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
        { "EQ drag", [&] { GuiTest::Mouse (editor->filterView.eqView).dragThrough ({ { 40.0f, 60.0f }, { 70.0f, 120.0f }, { 90.0f, 30.0f } }); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        waitUntilNotFading();

        int callbacks = 0, keptWaiting = 0;
        juce::String problem;
        {
            SavingHost host (*processor);
            c.perform();
            callbacks = host.callbacks;
            keptWaiting = host.keptWaiting;
            problem = host.firstProblem;
        }

        EXPECT_GT (callbacks, 0);
        EXPECT_EQ (keptWaiting, 0) << "of " << callbacks << " callbacks";
        EXPECT_TRUE (problem.isEmpty()) << problem;
    }
}
