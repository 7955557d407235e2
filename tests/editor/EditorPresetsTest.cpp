#include <gtest/gtest.h>

#include "support/EditorFixture.h"
#include "support/PresetUserFixture.h"

// The editor with its preset bar: the notes box, the modified mark and what a
// replaced tree does to both.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    // A user whose preset folder holds two presets written by the test.
    class EditorPresets : public PresetUserFixture
    {
    protected:
        EditorPresets()
        {
            writePreset ("Bars.First.kspreset", "Notes of the first preset", 2);
            writePreset ("Bars.Second.kspreset", "Notes of the second preset", 5);
        }

        void writePreset (const juce::String& fileName, const juce::String& notes, int excitationType)
        {
            writePresetFile (fileName, [&] (juce::ValueTree& tree)
            {
                tree.setProperty (presetnotes, notes, nullptr);
                tree.setProperty (etype, excitationType, nullptr);
                setParameterInTree (tree, drive, 0.3);
                setParameterInTree (tree, bar2tone, 0.37);
            });
        }

        // What the framework's own timer does some time after a parameter
        // moved: its value is written into the tree.
        void flushParametersToTree() { GuiTest::fireTimer (processor->apvts); }

        juce::ValueTree state() { return processor->apvts.state; }
        static juce::String notesShown (SkarnvelAudioProcessorEditor& editor) { return editor.presetNotes.textEditor.getText(); }

        static juce::String notesIn (const juce::File& file)
        {
            const auto xml = juce::XmlDocument::parse (file);
            return xml != nullptr ? xml->getStringAttribute ("presetnotes") : juce::String();
        }

    };
}

TEST_F (EditorPresets, TheNotesBoxShowsTheNotesOfTheStateWhenTheEditorOpens)
{
    state().setProperty (presetnotes, "Slow swell on the low bars", nullptr);
    auto editor = open();
    EXPECT_EQ (notesShown (*editor), "Slow swell on the low bars");
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}

TEST_F (EditorPresets, TheNotesSurviveReopeningTheEditorAndSaving)
{
    {
        auto editor = open();
        choose (*editor, Item::firstPresetItem + 1);
        ASSERT_EQ ((int) state().getProperty (currentpreset), 2);
        EXPECT_EQ (notesShown (*editor), "Notes of the second preset");
    }

    auto editor = open();
    EXPECT_EQ (notesShown (*editor), "Notes of the second preset");
    EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), Item::firstPresetItem + 1);

    choose (*editor, Item::saveItem);
    EXPECT_EQ (notesIn (home.presetsFolder().getChildFile ("Bars.Second.kspreset")), "Notes of the second preset");
}

TEST_F (EditorPresets, EditsMarkALoadedPresetModifiedButTheLoadAndTheMpeButtonDoNot)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem);
    ASSERT_EQ ((int) state().getProperty (currentpreset), 1);
    EXPECT_EQ (editor->driverView.getExcitationType(), 2);

    // The framework's later write of the loaded values into the tree is no edit.
    flushParametersToTree();
    GuiTest::fireTimer (*editor);
    EXPECT_FALSE (editor->presetBar.isPresetModified());

    GuiTest::Mouse (*editor).click ({ 870.0f, 20.0f });
    EXPECT_FALSE (editor->presetBar.isPresetModified());

    // A moved slider is an edit, once the framework has written it.
    auto* slider = editor->attachedSlider (sawattack);
    slider->setValue (slider->getMaximum() * 0.5, juce::sendNotificationSync);
    flushParametersToTree();
    EXPECT_TRUE (editor->presetBar.isPresetModified());

    // So is a switch.
    choose (*editor, Item::firstPresetItem + 1);
    EXPECT_FALSE (editor->presetBar.isPresetModified());
    state().setProperty (gdon, 1, nullptr);
    EXPECT_TRUE (editor->presetBar.isPresetModified());
}

TEST_F (EditorPresets, WithTheDefaultInstrumentNothingIsMarked)
{
    auto editor = open();
    state().setProperty (vcfon, 1, nullptr);
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}

TEST_F (EditorPresets, AHostRestoreShowsTheRestoredPresetAndNotesAtTheNextTick)
{
    juce::MemoryBlock saved;
    {
        auto editor = open();
        choose (*editor, Item::firstPresetItem + 1);
        processor->getStateInformation (saved);
        choose (*editor, Item::firstPresetItem);
        ASSERT_EQ (notesShown (*editor), "Notes of the first preset");
    }

    auto editor = open();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (editor->driverView.getExcitationType(), 5);  // at once

    GuiTest::fireTimer (*editor);
    EXPECT_EQ (notesShown (*editor), "Notes of the second preset");
    EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), Item::firstPresetItem + 1);
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}

// ---------------------------------------------------------------------------
// The loaded preset is known by its file: whatever the folder gains or loses
// behind the instance, the box names it and Save, Delete and the arrows act
// on it, across the editor's ticks, a reopen and a host restore.

namespace
{
    class LoadedPresetFile : public EditorPresets
    {
    protected:
        juce::File presetFile (const juce::String& fileName) { return home.presetsFolder().getChildFile (fileName); }

        // Another instance (or the user) files a preset that sorts before
        // both: by position, the second preset would now be the first.
        void fileAPresetThatSortsFirst() { writePreset ("Bars.Aaa.kspreset", "Notes of the intruder", 3); }

        float driveIn (const juce::File& file)
        {
            const auto xml = juce::XmlDocument::parse (file);
            if (xml != nullptr)
                for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    if (param->getStringAttribute ("id") == id (drive))
                        return (float) param->getDoubleAttribute ("value");
            return -1.0f;
        }

        void moveDrive (float value)
        {
            auto* p = processor->apvts.getParameter (id (drive));
            p->setValueNotifyingHost (p->convertTo0to1 (value));
            flushParametersToTree();
        }

        static juce::String shown (SkarnvelAudioProcessorEditor& editor) { return editor.presetBar.getPresetBox().getText(); }

        static void clickArrow (SkarnvelAudioProcessorEditor& editor, float xInBar)
        {
            GuiTest::Mouse mouse (editor);
            mouse.click ({ 210.0f + xInBar, 21.0f });
            ((juce::AsyncUpdater&) editor.presetBar.getPresetBox()).handleUpdateNowIfNeeded();
        }

        int current() { return (int) state().getProperty (currentpreset); }

        // The editor's timer through one whole selection interval, 43 ms a tick.
        static void runTicks (SkarnvelAudioProcessorEditor& editor)
        {
            GuiTest::fireTimer (editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
        }
    };
}

TEST_F (LoadedPresetFile, TheEditorsTickAfterALoadKeepsTheLoadedPresetAndSaveWritesIt)
{
    auto editor = open();
    const auto intruderText = [this] { fileAPresetThatSortsFirst(); return presetFile ("Bars.Aaa.kspreset").loadFileAsString(); };

    // The folder changes after the menu was built, before the load.
    const auto text = intruderText();
    choose (*editor, Item::firstPresetItem + 1);
    ASSERT_EQ (shown (*editor), "Second");

    // The load's tick lists the folder again.
    runTicks (*editor);
    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_EQ (notesShown (*editor), "Notes of the second preset");
    // The number follows the file to its new position.
    EXPECT_EQ (current(), 3);
    EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), Item::firstPresetItem + 2);

    moveDrive (33.0f);
    EXPECT_TRUE (editor->presetBar.isPresetModified());
    choose (*editor, Item::saveItem);

    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.Second.kspreset")), 33.0f);
    EXPECT_EQ (notesIn (presetFile ("Bars.Second.kspreset")), "Notes of the second preset");
    EXPECT_EQ (notesIn (presetFile ("Bars.First.kspreset")), "Notes of the first preset");
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.First.kspreset")), 0.3f);
    EXPECT_EQ (presetFile ("Bars.Aaa.kspreset").loadFileAsString(), text);
    EXPECT_FALSE (editor->presetBar.isPresetModified());

    // The left arrow steps to the preset listed just before it now.
    clickArrow (*editor, 15.0f);
    EXPECT_EQ (shown (*editor), "First");
    EXPECT_EQ (notesShown (*editor), "Notes of the first preset");
    EXPECT_EQ (current(), 2);
}

TEST_F (LoadedPresetFile, AReopenedEditorShowsTheLoadedFileAndItsMarkAndActsOnIt)
{
    {
        auto editor = open();
        choose (*editor, Item::firstPresetItem + 1);
        runTicks (*editor);
        state().setProperty (gdon, 1, nullptr);
        ASSERT_TRUE (editor->presetBar.isPresetModified());
    }

    fileAPresetThatSortsFirst();
    auto editor = open();

    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_TRUE (editor->presetBar.isPresetModified());
    runTicks (*editor);
    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_TRUE (editor->presetBar.isPresetModified());

    // Delete asks about the loaded preset, removes its file and loads the
    // one listed before it now.
    choose (*editor, Item::deleteItem);
    EXPECT_EQ (editor->presetsDialog.getMessage(), "Delete: Second ?");
    GuiTest::Mouse (editor->presetsDialog).click ({ 540.0f, 430.0f });

    EXPECT_FALSE (presetFile ("Bars.Second.kspreset").exists());
    EXPECT_TRUE (presetFile ("Bars.First.kspreset").existsAsFile());
    EXPECT_TRUE (presetFile ("Bars.Aaa.kspreset").existsAsFile());
    EXPECT_EQ (shown (*editor), "First");
    EXPECT_EQ (current(), 2);
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}

TEST_F (LoadedPresetFile, TheRightArrowStepsFromTheLoadedFileAfterAReopen)
{
    writePreset ("Bars.Third.kspreset", "Notes of the third preset", 1);
    {
        auto editor = open();
        choose (*editor, Item::firstPresetItem + 1);  // Second
    }

    fileAPresetThatSortsFirst();
    auto editor = open();
    clickArrow (*editor, 300.0f);

    EXPECT_EQ (shown (*editor), "Third");
    EXPECT_EQ (notesShown (*editor), "Notes of the third preset");
    EXPECT_EQ (current(), 4);
}

TEST_F (LoadedPresetFile, AHostRestoreOfTheLoadedPresetsStateKeepsItsFile)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);
    runTicks (*editor);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    // The folder changes, the editor is reopened (so the number moves on),
    // then the host restores what it saved before.
    fileAPresetThatSortsFirst();
    editor.reset();
    editor = open();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    runTicks (*editor);

    EXPECT_EQ (shown (*editor), "Second");
    moveDrive (44.0f);
    choose (*editor, Item::saveItem);
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.Second.kspreset")), 44.0f);
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.First.kspreset")), 0.3f);
}

TEST_F (LoadedPresetFile, APresetDeletedBehindTheInstanceIsNotSavedOverAnother)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem);  // First
    ASSERT_TRUE (presetFile ("Bars.First.kspreset").deleteFile());
    const auto secondText = presetFile ("Bars.Second.kspreset").loadFileAsString();

    editor.reset();
    editor = open();

    // By position the number now names the second preset; the loaded file
    // is gone, so nothing loaded is shown and Save writes nothing.
    EXPECT_EQ (shown (*editor), "Default Instrument");
    choose (*editor, Item::saveItem);
    EXPECT_EQ (presetFile ("Bars.Second.kspreset").loadFileAsString(), secondText);
    EXPECT_FALSE (presetFile ("Bars.First.kspreset").exists());
}

TEST_F (LoadedPresetFile, TheDefaultInstrumentsNotesSurviveAReopenAndGoIntoASaveAs)
{
    {
        auto editor = open();
        choose (*editor, Item::firstPresetItem);
        choose (*editor, Item::defaultInstrumentItem);
        EXPECT_EQ (notesShown (*editor), "Preset notes");
    }

    auto editor = open();
    EXPECT_EQ (shown (*editor), "Default Instrument");
    EXPECT_EQ (notesShown (*editor), "Preset notes");

    choose (*editor, Item::saveAsItem);
    editor->presetsDialog.nameEditor.setText ("Fresh", false);
    GuiTest::Mouse (editor->presetsDialog).click ({ 540.0f, 430.0f });
    EXPECT_EQ (notesIn (presetFile ("Bars.Fresh.kspreset")), "Preset notes");
}

TEST_F (LoadedPresetFile, AStateRestoredFromElsewhereDropsTheMarkOfTheSoundBefore)
{
    // States another instance saved: with no preset, and with the first one.
    struct Case { int presetNumber; const char* shownAfter; };
    const Case cases[] = { { 0, "Default Instrument" }, { 1, "First" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shownAfter);
        juce::MemoryBlock block;
        {
            SkarnvelAudioProcessor other;
            other.apvts.state.setProperty (currentpreset, c.presetNumber, nullptr);
            other.getStateInformation (block);
        }

        auto editor = open();
        choose (*editor, Item::firstPresetItem + 1);
        state().setProperty (gdon, 1, nullptr);
        ASSERT_TRUE (editor->presetBar.isPresetModified());

        processor->setStateInformation (block.getData(), (int) block.getSize());
        runTicks (*editor);

        EXPECT_EQ (shown (*editor), c.shownAfter);
        EXPECT_FALSE (editor->presetBar.isPresetModified());
    }
}

TEST_F (LoadedPresetFile, AModifiedPresetWhoseFileWentShowsNoMark)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);
    state().setProperty (gdon, 1, nullptr);
    ASSERT_TRUE (editor->presetBar.isPresetModified());
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    // Deleted elsewhere; the host's undo then lists the folder afresh.
    ASSERT_TRUE (presetFile ("Bars.Second.kspreset").deleteFile());
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    runTicks (*editor);

    EXPECT_EQ (shown (*editor), "Default Instrument");
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}
