#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "processor/StateBlock.h"
#include "support/GuiFixture.h"
#include "support/PresetUserFixture.h"

// What the parameter state's own listeners hear (the EQ view is one) when
// the preset bar and the resonator's buttons change parameters: every change,
// as its parameter's listeners and the host hear it. And what a host save and
// the audio thread read while they are being told.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    // The last value each parameter's listeners at the parameter state heard.
    class HeardValues : private juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit HeardValues (juce::AudioProcessorValueTreeState& parameterState) : apvts (parameterState)
        {
            heard.fill (unheard);
            for (int i = 0; i < numParameters; ++i)
                apvts.addParameterListener (id ((Param) i), this);
        }

        ~HeardValues() override
        {
            for (int i = 0; i < numParameters; ++i)
                apvts.removeParameterListener (id ((Param) i), this);
        }

        static constexpr float unheard = -1.0e30f;
        std::array<float, numParameters> heard {};

    private:
        void parameterChanged (const juce::String& parameterID, float newValue) override
        {
            for (int i = 0; i < numParameters; ++i)
                if (parameterID == id ((Param) i))
                    heard[(size_t) i] = newValue;
        }

        juce::AudioProcessorValueTreeState& apvts;
    };

    juce::String exactly (float value) { return juce::String::formatted ("%.9g", (double) value); }

    bool sameBits (float a, float b)
    {
        std::uint32_t x = 0, y = 0;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    // Every parameter's value in a saved block, in the table's order.
    std::array<float, numParameters> savedValues (const juce::MemoryBlock& block)
    {
        std::array<float, numParameters> values {};
        values.fill (HeardValues::unheard);

        if (const auto xml = StateBlock::read (block.getData(), (int) block.getSize()))
            for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
                for (int i = 0; i < numParameters; ++i)
                    if (child->getStringAttribute ("id") == id ((Param) i))
                        values[(size_t) i] = (float) child->getDoubleAttribute ("value");

        return values;
    }

    // A listener of every parameter (told before the framework's adapter, as
    // the host's own listener is) and of the parameter state (told by the
    // adapter). Each time it is told it does what a host thread and the audio
    // thread may do at that instant: a host save, and a look at the raw
    // values a rebuild would configure the model from, if one may run now.
    // Each must find every parameter at its value before the change or after
    // it, bit for bit: the host's view of it is the value after.
    class ReadersWhileTold : private juce::AudioProcessorParameter::Listener,
                             private juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit ReadersWhileTold (SkarnvelAudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            for (int i = 0; i < numParameters; ++i)
            {
                before[(size_t) i] = processor.raw ((Param) i);
                processor.getParameters()[i]->addListener (this);
                processor.apvts.addParameterListener (id ((Param) i), this);
            }
        }

        ~ReadersWhileTold() override
        {
            for (int i = 0; i < numParameters; ++i)
            {
                processor.getParameters()[i]->removeListener (this);
                processor.apvts.removeParameterListener (id ((Param) i), this);
            }
        }

        int calls = 0;
        juce::StringArray faults;
        // The saves taken, each one differing from the one before.
        std::vector<juce::MemoryBlock> saves;

    private:
        void parameterValueChanged (int, float) override { look ("a parameter's listener"); }
        void parameterGestureChanged (int, bool) override {}
        void parameterChanged (const juce::String&, float) override { look ("a parameter state's listener"); }

        void look (const juce::String& who)
        {
            ++calls;
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            const auto saved = savedValues (block);
            const bool rebuildMayRun = processor.handover.claimRebuild (false).has_value();

            for (int i = 0; i < numParameters; ++i)
            {
                const auto* parameter = processor.getParameters()[i];
                const auto after = dynamic_cast<const juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (parameter->getValue());
                const auto raw = processor.raw ((Param) i);
                const auto name = juce::String (id ((Param) i)) + " in " + who + ": ";

                if (! sameBits (saved[(size_t) i], after))
                    faults.add (name + "saved " + exactly (saved[(size_t) i]) + ", holds " + exactly (after));

                if (! sameBits (raw, before[(size_t) i]) && ! sameBits (raw, after))
                    faults.add (name + "raw " + exactly (raw) + ", before " + exactly (before[(size_t) i])
                                + ", after " + exactly (after));

                if (rebuildMayRun && ! sameBits (raw, after))
                    faults.add (name + "a rebuild may run on raw " + exactly (raw) + ", after " + exactly (after));
            }

            if (saves.empty() || saves.back() != block)
                saves.push_back (block);
        }

        SkarnvelAudioProcessor& processor;
        std::array<float, numParameters> before {};
    };

    class ParameterStateListeners : public PresetUserFixture
    {
    protected:
        // The host's audio thread, here on the test's thread (prepared first).
        void play (int blocks)
        {
            juce::AudioBuffer<float> buffer (juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()), 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < blocks; ++i)
            {
                buffer.clear();
                processor->processBlock (buffer, midi);
                midi.clear();
            }
        }

        // A preset that differs from the default instrument in every parameter.
        void writeMovedPreset()
        {
            writePresetFile ("Bars.Moved.kspreset", [] (juce::ValueTree& tree)
            {
                for (int i = 0; i < numParameters; ++i)
                {
                    const auto& s = spec ((Param) i);
                    setParameterInTree (tree, (Param) i, s.defaultValue == s.minimum ? s.maximum : s.minimum);
                }
            });
        }

        struct Action
        {
            const char* name;
            std::function<void()> perform;
        };

        // The five ways the plug-in changes parameters under the state lock,
        // in an order in which each changes at least twenty of them and the
        // framework has yet to write back those the one before told. No
        // message loop runs: its timer never writes back meanwhile.
        std::vector<Action> everyDeferredChange (SkarnvelAudioProcessorEditor& editor)
        {
            auto* e = &editor;
            return {
                { "preset load", [this, e] { choose (*e, Item::firstPresetItem); } },
                { "default instrument", [this, e] { choose (*e, Item::defaultInstrumentItem); } },
                { "Rand", [e] { GuiTest::Mouse (e->resonatorView).click ({ 232.0f, 258.0f });
                                GuiTest::fireTimer (*e, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
                { "Undo", [e] { GuiTest::Mouse (e->resonatorView).click ({ 232.0f, 282.0f });
                                GuiTest::fireTimer (*e, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
                { "controller 104", [this]
                  {
                      // Played last: the audio thread then fades for the rebuild.
                      processor->setRateAndBufferSizeDetails (48000.0, 256);
                      processor->prepareToPlay (48000.0, 256);
                      juce::AudioBuffer<float> buffer (juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()), 256);
                      juce::MidiBuffer midi;
                      midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 0);
                      processor->processBlock (buffer, midi);
                      processor->serviceMessageThreadRequests();
                  } },
            };
        }

        // Parameters moved a little, as a host's automation or a control
        // moves them; the framework's timer has yet to write them back into
        // the tree.
        void moveParameters (const std::vector<Param>& moved)
        {
            for (auto p : moved)
            {
                auto* parameter = processor->getParameters()[(int) p];
                const auto value = parameter->getValue();
                parameter->setValueNotifyingHost (value < 0.5f ? value + 0.01f : value - 0.01f);
            }
        }

        static std::vector<Param> everyParameter()
        {
            std::vector<Param> all;
            for (int i = 0; i < numParameters; ++i)
                all.push_back ((Param) i);
            return all;
        }

        // The resonator's values that Rand draws and Undo puts back.
        static std::vector<Param> resonatorParameters()
        {
            std::vector<Param> resonator;
            for (int bar = 0; bar < numBars; ++bar)
                resonator.insert (resonator.end(), { barSustain (bar), barTone (bar), barMass (bar) });
            for (int spring = 0; spring < numSprings; ++spring)
                resonator.insert (resonator.end(), { springFrequency (spring), springNonlinearity (spring), springDecay (spring) });
            return resonator;
        }

        std::array<float, numParameters> rawValues() const
        {
            std::array<float, numParameters> values {};
            for (int i = 0; i < numParameters; ++i)
                values[(size_t) i] = processor->raw ((Param) i);
            return values;
        }
    };
}

TEST_F (ParameterStateListeners, TheEqHandleFollowsTheDefaultInstrumentAfterADrag)
{
    writePresetFile ("Bars.First.kspreset", [] (juce::ValueTree&) {});
    auto editor = open();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    play (4);

    auto& eq = editor->filterView.eqView;
    const juce::Point<float> handle (eq.eqPoints[RW4_EQView::midX], eq.eqPoints[RW4_EQView::midY]);
    GuiTest::Mouse (eq).dragThrough ({ handle, { 250.0f, handle.y } });
    ASSERT_NEAR (processor->raw (eqmidfreq), 5000.0f, 1.0f);
    ASSERT_NEAR (eq.eqPoints[RW4_EQView::midX], 250.0f, 0.5f);

    // A switch slid: the sound fades for a rebuild, and a preset picked
    // meanwhile is refused with its name left in the box. The default
    // instrument stays the current one (number 0), so that choosing it next
    // changes no number (a change of which would refresh every control).
    GuiTest::Mouse (editor->filterView.vcfSwitch).click ({ 35.0f, 10.0f });
    play (1);
    ASSERT_TRUE (processor->isFading());
    choose (*editor, Item::firstPresetItem);
    ASSERT_EQ ((int) processor->apvts.state[currentpreset], 0);
    play (40);
    ASSERT_FALSE (processor->isFading());

    choose (*editor, Item::defaultInstrumentItem);
    GuiTest::fireTimer (*editor, 10);

    EXPECT_EQ (processor->raw (eqmidfreq), spec (eqmidfreq).defaultValue);
    EXPECT_NEAR (eq.eqPoints[RW4_EQView::midX], RW4_EQView::coordinateForValue (RW4_EQView::midX, spec (eqmidfreq).defaultValue), 1e-3f);
}

TEST_F (ParameterStateListeners, HearEveryChangeOfThePresetBarTheResonatorButtonsAndController104)
{
    writeMovedPreset();
    auto editor = open();

    for (const auto& action : everyDeferredChange (*editor))
    {
        SCOPED_TRACE (action.name);
        const auto before = rawValues();
        HeardValues listener (processor->apvts);
        action.perform();
        const auto after = rawValues();

        int changed = 0;
        for (int i = 0; i < numParameters; ++i)
        {
            if (after[(size_t) i] == before[(size_t) i])
                continue;

            ++changed;
            EXPECT_EQ (listener.heard[(size_t) i], after[(size_t) i]) << id ((Param) i);
        }

        EXPECT_GE (changed, 20);
    }
}

TEST_F (ParameterStateListeners, AHostSaveAndARebuildWhileTheyAreToldReadEveryParameterBeforeOrAfterTheChange)
{
    writeMovedPreset();
    auto editor = open();

    for (const auto& action : everyDeferredChange (*editor))
    {
        SCOPED_TRACE (action.name);
        moveParameters (everyParameter());
        ReadersWhileTold readers (*processor);
        action.perform();

        EXPECT_GE (readers.calls, 40);
        EXPECT_TRUE (readers.faults.isEmpty()) << readers.faults.size() << " faults, the first: " << readers.faults[0];

        // And once told, the engine reads what the host and the tree hold.
        // (The tree read as it stands: a save would do the framework's
        // write-backs, which the next action must find still to be done.)
        for (int i = 0; i < numParameters; ++i)
        {
            const auto* parameter = processor->getParameters()[i];
            const auto after = dynamic_cast<const juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (parameter->getValue());
            const auto inTree = (float) processor->apvts.state.getChildWithProperty ("id", id ((Param) i))["value"];
            EXPECT_TRUE (sameBits (processor->raw ((Param) i), after)) << id ((Param) i);
            EXPECT_TRUE (sameBits (inTree, after)) << id ((Param) i);
        }
    }
}

TEST_F (ParameterStateListeners, AProjectSavedWhileUndoIsToldRestoresWithThePresetUnmarked)
{
    // Rand and Undo on a loaded preset: Undo puts back the state its file holds.
    writeMovedPreset();
    auto editor = open();
    choose (*editor, Item::firstPresetItem);
    GuiTest::Mouse (editor->resonatorView).click ({ 232.0f, 258.0f });
    GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);

    // The host saves while Undo's changes are being told, the resonator's
    // controls having been moved just before.
    moveParameters (resonatorParameters());
    std::vector<juce::MemoryBlock> saves;
    {
        ReadersWhileTold readers (*processor);
        GuiTest::Mouse (editor->resonatorView).click ({ 232.0f, 282.0f });
        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
        saves = readers.saves;
    }

    ASSERT_FALSE (saves.empty());

    // And once everything has settled, for comparison: every parameter as
    // the file holds it.
    saves.emplace_back();
    processor->getStateInformation (saves.back());
    {
        juce::MemoryBlock fileState;
        SkarnvelAudioProcessor fromFile;
        juce::ValueTree tree;
        ASSERT_TRUE (PresetFile::readPresetFile (home.presetsFolder().getChildFile ("Bars.Moved.kspreset"), tree).wasOk());
        PresetFile::replaceState (fromFile.apvts, tree);
        fromFile.getStateInformation (fileState);
        const auto inFile = savedValues (fileState);
        const auto settled = savedValues (saves.back());
        for (int i = 0; i < numParameters; ++i)
            ASSERT_TRUE (sameBits (settled[(size_t) i], inFile[(size_t) i])) << id ((Param) i);
    }

    // The user loads the preset afresh, then the host restores the project
    // (its undo, a revert): the state equals the file, nothing is marked.
    for (size_t i = 0; i < saves.size(); ++i)
    {
        SCOPED_TRACE ("save " + std::to_string (i + 1) + " of " + std::to_string (saves.size()));
        choose (*editor, Item::defaultInstrumentItem);
        choose (*editor, Item::firstPresetItem);
        ASSERT_FALSE (editor->presetBar.isPresetModified());

        processor->setStateInformation (saves[i].getData(), (int) saves[i].getSize());
        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
        processor->apvts.copyState();  // the framework's write-back, as its timer does it
        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);

        EXPECT_EQ (editor->presetBar.getPresetBox().getText(), "Moved");
        EXPECT_FALSE (editor->presetBar.isPresetModified());
    }
}
