#include <array>
#include <functional>

#include <gtest/gtest.h>

#include "support/GuiFixture.h"
#include "support/PresetUserFixture.h"

// What the parameter state's own listeners hear (the EQ view is one) when
// the preset bar and the resonator's buttons change parameters: every change,
// as its parameter's listeners and the host hear it.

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
    // A preset that differs from the default instrument in every parameter.
    writePresetFile ("Bars.Moved.kspreset", [] (juce::ValueTree& tree)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            const auto& s = spec ((Param) i);
            setParameterInTree (tree, (Param) i, s.defaultValue == s.minimum ? s.maximum : s.minimum);
        }
    });

    auto editor = open();

    struct Case
    {
        const char* action;
        std::function<void()> perform;
    };

    const Case cases[] = {
        { "preset load", [&] { choose (*editor, Item::firstPresetItem); } },
        { "default instrument", [&] { choose (*editor, Item::defaultInstrumentItem); } },
        { "Rand", [&] { GuiTest::Mouse (editor->resonatorView).click ({ 232.0f, 258.0f });
                        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
        { "Undo", [&] { GuiTest::Mouse (editor->resonatorView).click ({ 232.0f, 282.0f });
                        GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync); } },
        { "controller 104", [&]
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        const auto before = rawValues();
        HeardValues listener (processor->apvts);
        c.perform();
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
