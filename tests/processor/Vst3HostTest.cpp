#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/PlayingAudioThread.h"
#include "support/Vst3Host.h"
#include "support/Vst3ProgramList.h"

// These tests load the built bundle through the framework's VST3 hosting and
// see the plug-in only through what a host sees.

TEST (Vst3Host, PublishesTheIdentity)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;

    const auto& description = hosted.description;
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Skarnvel Vonde");
    EXPECT_EQ (description.manufacturerName, "Korvane Sonics");
    EXPECT_EQ (description.version, "3.2.6");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (hosted.instance->acceptsMidi());
    EXPECT_FALSE (hosted.instance->producesMidi());
    EXPECT_TRUE (hosted.instance->hasEditor());

    // The one program the wrapper publishes carries the instrument's name:
    // a host lists it, and a program without a name fails validation.
    const auto programs = vst3ProgramNames (*hosted.instance);
    ASSERT_EQ (programs.size(), 1);
    EXPECT_EQ (programs[0], "Skarnvel Vonde");
}

TEST (Vst3Host, ShowsTheNinetyFourParametersInTableOrder)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;

    // The wrapper adds its own bypass, MIDI-controller and program parameters after
    // ours; those are not part of the plug-in's table.
    const auto& parameters = hosted.instance->getParameters();
    ASSERT_GE (parameters.size(), ParameterIDs::numParameters);

    for (int i = 0; i < ParameterIDs::numParameters; ++i)
    {
        const auto p = (ParameterIDs::Param) i;
        const auto& spec = ParameterIDs::spec (p);
        auto* parameter = parameters[i];
        SCOPED_TRACE (ParameterIDs::id (p).toStdString());

        EXPECT_EQ (parameter->getName (100), ParameterIDs::displayName (p));
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_NEAR (parameter->getDefaultValue(),
                     juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step, spec.skew).convertTo0to1 (spec.defaultValue),
                     1e-5);

        // The host's text for the ends of the range shows the table's units.
        EXPECT_NEAR (parameter->getText (0.0f, 100).getFloatValue(), spec.minimum, 0.011) << parameter->getText (0.0f, 100);
        EXPECT_NEAR (parameter->getText (1.0f, 100).getFloatValue(), spec.maximum, 0.011) << parameter->getText (1.0f, 100);
    }

    for (int i = ParameterIDs::numParameters; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (100);
        EXPECT_TRUE (name.startsWith ("MIDI CC") || name.containsIgnoreCase ("program") || name == "Bypass") << name;
    }
}

TEST (Vst3Host, BusesAndTheirDefaultStates)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;

    ASSERT_EQ (plugin.getBusCount (true), 1);
    ASSERT_EQ (plugin.getBusCount (false), 2);
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), "Skarnvel12");
    EXPECT_EQ (plugin.getBus (false, 1)->getName(), "Skarnvel34");
    EXPECT_TRUE (plugin.getBus (false, 0)->isEnabled());
    EXPECT_FALSE (plugin.getBus (false, 1)->isEnabled());
    EXPECT_EQ (plugin.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Vst3Host, StateRoundTripsThroughTheHostInterface)
{
    auto first = loadBuiltPlugin();
    ASSERT_NE (first.instance, nullptr) << first.error;
    auto& parameters = first.instance->getParameters();

    parameters[ParameterIDs::cutoff]->setValueNotifyingHost (0.25f);
    parameters[ParameterIDs::inputbar]->setValueNotifyingHost (1.0f);
    parameters[ParameterIDs::spr9t60]->setValueNotifyingHost (0.8f);

    juce::MemoryBlock saved;
    first.instance->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    auto second = loadBuiltPlugin();
    ASSERT_NE (second.instance, nullptr) << second.error;
    second.instance->setStateInformation (saved.getData(), (int) saved.getSize());

    auto& restored = second.instance->getParameters();
    EXPECT_NEAR (restored[ParameterIDs::cutoff]->getValue(), 0.25f, 1e-4);
    EXPECT_NEAR (restored[ParameterIDs::inputbar]->getValue(), 1.0f, 1e-4);
    EXPECT_NEAR (restored[ParameterIDs::spr9t60]->getValue(), parameters[ParameterIDs::spr9t60]->getValue(), 1e-4);
    EXPECT_NEAR (restored[ParameterIDs::bar0gain]->getValue(), parameters[ParameterIDs::bar0gain]->getValue(), 1e-6);

    juce::MemoryBlock savedAgain;
    second.instance->getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, saved);
}

TEST (Vst3Host, OpensAndClosesTheEditorInAWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display: run under tools/with-display.sh";

    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // The plug-in builds its own editor when its view is attached to a
        // window; the host's frame then takes the view's fixed size.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        for (int i = 0; i < 50 && (editor->getWidth() != 950 || editor->getHeight() != 700); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (editor->getWidth(), 950);
        EXPECT_EQ (editor->getHeight(), 700);
        EXPECT_EQ (hosted.instance->getActiveEditor(), editor.get());

        // Deleted while on the desktop, as hosts do: the frame detaches the
        // plug-in's view before its own window goes.
        editor.reset();
        EXPECT_EQ (hosted.instance->getActiveEditor(), nullptr);
    }
}

TEST (ThreadsVst3Host, StateRestoresWhileAudioRuns)
{
    using namespace ParameterIDs;

    // The state to restore: a few parameters moved, and a switch the engine
    // reads when it rebuilds.
    auto source = loadBuiltPlugin();
    ASSERT_NE (source.instance, nullptr) << source.error;
    auto& sourceParameters = source.instance->getParameters();
    sourceParameters[cutoff]->setValueNotifyingHost (0.2f);
    sourceParameters[bar2mass]->setValueNotifyingHost (0.9f);
    sourceParameters[spr4afreq]->setValueNotifyingHost (0.7f);
    sourceParameters[stiffness]->setValueNotifyingHost (0.1f);
    juce::MemoryBlock restoredState;
    source.instance->getStateInformation (restoredState);

    constexpr int blockSize = 256;
    auto hosted = loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;
    juce::MemoryBlock originalState;
    plugin.getStateInformation (originalState);
    plugin.prepareToPlay (48000.0, blockSize);

    PlayingAudioThread audio (plugin, blockSize,
                              juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 16);

    // The host's thread restores back and forth while blocks keep coming.
    audio.waitForBlocks (8);
    for (int i = 0; i < 12; ++i)
    {
        const auto& state = i % 2 == 0 ? restoredState : originalState;
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        audio.waitForBlocks (3);
    }
    plugin.setStateInformation (restoredState.getData(), (int) restoredState.getSize());
    audio.waitForBlocks (8);

    audio.stop();
    plugin.releaseResources();

    EXPECT_TRUE (audio.finite.load());
    EXPECT_GT (audio.blocks.load(), 40);

    auto& parameters = plugin.getParameters();
    for (auto p : { cutoff, bar2mass, spr4afreq, stiffness, bar0gain })
        EXPECT_NEAR (parameters[p]->getValue(), sourceParameters[p]->getValue(), 1e-4) << id (p);

    juce::MemoryBlock savedAgain;
    plugin.getStateInformation (savedAgain);
    EXPECT_EQ (savedAgain, restoredState);
}
