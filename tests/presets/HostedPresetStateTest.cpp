#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/PresetUserFixture.h"
#include "support/Vst3ComponentState.h"
#include "support/Vst3HostedState.h"
#include "support/Vst3Host.h"

// The preset a state names, and the parameter writes of the plug-in's own
// operations, as a host sees them through the built bundle.

namespace
{
    using namespace ParameterIDs;

    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    // A user whose folder holds three presets; the hosted plug-in finds them
    // there (and installs no factory set).
    class HostedPresets : public PresetUserFixture
    {
    protected:
        HostedPresets()
        {
            for (const auto* fileName : { "Bars.Aaa.kspreset", "Bars.First.kspreset", "Bars.Second.kspreset" })
                writePresetFile (fileName, [] (juce::ValueTree&) {});
        }

        // The hosted plug-in's editor, attached to a window as a host does.
        static std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
            if (editor == nullptr)
                return editor;
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            for (int i = 0; i < 50 && editor->getWidth() != 950; ++i)
                runMessageLoop (20);
            return editor;
        }
    };
}

TEST_F (HostedPresets, ARestoredStateNamesItsFileWhereverItStandsNow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display: run under tools/with-display.sh";

    // States stored before "Bars.Aaa" was filed, when Second stood at 2.
    struct Case
    {
        const char* name;
        const char* storedFile;   // nullptr: a state of an earlier build
        int storedNumber, numberAfter;
        const char* fileAfter;
    };

    const Case cases[] = {
        { "names its file", "Bars.Second.kspreset", 2, 3, "Bars.Second.kspreset" },
        { "earlier build, by position", nullptr, 2, 2, "Bars.First.kspreset" },
        { "names a file that has gone", "Bars.Gone.kspreset", 2, 2, "Bars.Gone.kspreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto hosted = loadBuiltPlugin();
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        auto& plugin = *hosted.instance;

        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        auto state = Vst3HostedState::pluginStateOf (block);
        ASSERT_NE (state, nullptr);
        state->setAttribute (currentpreset.toString(), c.storedNumber);
        if (c.storedFile != nullptr)
            state->setAttribute (presetfile.toString(), c.storedFile);

        const auto edited = Vst3HostedState::withPluginState (block, *state);
        plugin.setStateInformation (edited.getData(), (int) edited.getSize());

        // The project reopens with its editor.
        auto editor = openEditor (plugin);
        ASSERT_NE (editor, nullptr);
        runMessageLoop (100);

        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        const auto after = Vst3HostedState::pluginStateOf (saved);
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getIntAttribute (currentpreset.toString()), c.numberAfter);
        EXPECT_EQ (after->getStringAttribute (presetfile.toString()), c.fileAfter);
    }
}

// A host that answers a parameter change by saving on a thread of its own:
// controller 104 makes the plug-in randomise its resonator on its message
// thread, 45 parameter writes that each reach the host's performEdit there
// (the bundle runs a message thread of its own beside the host's).
TEST_F (HostedPresets, ThreadsAHostSavingFromItsParameterCallbackIsNeverKeptWaiting)
{
    constexpr int blockSize = 256;
    auto hosted = loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;
    plugin.prepareToPlay (48000.0, blockSize);

    struct SavingHost : juce::AudioProcessorParameter::Listener
    {
        explicit SavingHost (juce::AudioPluginInstance& p) : plugin (p) {}

        void parameterValueChanged (int, float) override
        {
            ++callbacks;
            if (keptWaiting > 0)
                return;

            auto finished = std::make_shared<std::atomic<bool>> (false);
            {
                const std::lock_guard<std::mutex> lock (savesLock);
                saves.emplace_back ([this, finished]
                {
                    const auto block = Vst3ComponentState::get (plugin);
                    wholeSaves += block.getSize() > 0 ? 1 : 0;
                    finished->store (true);
                });
            }

            const auto deadline = now() + 1000.0;
            while (! finished->load() && now() < deadline)
                std::this_thread::sleep_for (std::chrono::microseconds (100));

            keptWaiting += finished->load() ? 0 : 1;
        }

        void parameterGestureChanged (int, bool) override {}

        juce::AudioPluginInstance& plugin;
        std::mutex savesLock;
        std::vector<std::thread> saves;
        std::atomic<int> wholeSaves { 0 }, callbacks { 0 }, keptWaiting { 0 };
    } host (plugin);

    for (auto* parameter : plugin.getParameters())
        parameter->addListener (&host);

    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 0);

    for (const auto deadline = now() + 3000.0; host.callbacks < 40 && now() < deadline;)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        midi.clear();
        runMessageLoop (5);
    }

    // Once removed, no callback is running (the parameter holds its listener
    // lock around them).
    for (auto* parameter : plugin.getParameters())
        parameter->removeListener (&host);

    const std::lock_guard<std::mutex> lock (host.savesLock);
    for (auto& save : host.saves)
        save.join();
    plugin.releaseResources();

    EXPECT_GE (host.callbacks.load(), 40);
    EXPECT_EQ (host.keptWaiting.load(), 0) << "of " << host.callbacks.load() << " callbacks";
    EXPECT_EQ (host.wholeSaves.load(), (int) host.saves.size());
}
