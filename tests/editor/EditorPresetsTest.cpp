#include <gtest/gtest.h>

#include "support/EditorFixture.h"
#include "processor/StateBlock.h"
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
    // is gone, so no preset is named and Save asks for a name instead.
    EXPECT_EQ (shown (*editor), "");
    EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), 0);
    choose (*editor, Item::saveItem);
    EXPECT_TRUE (editor->presetsDialog.isVisible());
    EXPECT_TRUE (editor->presetsDialog.saveMode);
    EXPECT_EQ (presetFile ("Bars.Second.kspreset").loadFileAsString(), secondText);
    EXPECT_FALSE (presetFile ("Bars.First.kspreset").exists());

    // The name given files the sound anew.
    editor->presetsDialog.nameEditor.setText ("Again", false);
    GuiTest::Mouse (editor->presetsDialog).click ({ 540.0f, 430.0f });
    EXPECT_TRUE (presetFile ("Bars.Again.kspreset").existsAsFile());
    EXPECT_EQ (shown (*editor), "Again");
    EXPECT_EQ (presetFile ("Bars.Second.kspreset").loadFileAsString(), secondText);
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
        // From now on the state names the file the number meant.
        EXPECT_EQ (state().getProperty (presetfile).toString(), c.presetNumber == 0 ? "" : "Bars.First.kspreset");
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

    EXPECT_EQ (shown (*editor), "");
    EXPECT_FALSE (editor->presetBar.isPresetModified());
}

// ---------------------------------------------------------------------------
// The state names the loaded file as well as its position: a host's undo, a
// reopened project or a state pasted from another instance bring the file
// back with the sound, wherever it stands in the folder now.

namespace
{
    class PresetNamedByFile : public LoadedPresetFile
    {
    protected:
        void saveAs (SkarnvelAudioProcessorEditor& editor, const juce::String& name)
        {
            choose (editor, Item::saveAsItem);
            editor.presetsDialog.nameEditor.setText (name, false);
            GuiTest::Mouse (editor.presetsDialog).click ({ 540.0f, 430.0f });
        }

        void restore (const juce::MemoryBlock& block) { processor->setStateInformation (block.getData(), (int) block.getSize()); }

        juce::MemoryBlock save()
        {
            juce::MemoryBlock block;
            processor->getStateInformation (block);
            return block;
        }
    };
}

TEST_F (PresetNamedByFile, AHostUndoAfterASaveAsOfAnEarlierNameKeepsTheRestoredFile)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);  // Second, position 2
    const auto undoStep = save();

    // Saved as a preset that sorts before both; then the host undoes.
    moveDrive (12.0f);
    saveAs (*editor, "Aaa");
    ASSERT_EQ (current(), 1);
    restore (undoStep);
    runTicks (*editor);

    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_EQ (current(), 3);
    EXPECT_EQ (state().getProperty (presetfile).toString(), "Bars.Second.kspreset");

    const auto aaaText = presetFile ("Bars.Aaa.kspreset").loadFileAsString();
    moveDrive (44.0f);
    choose (*editor, Item::saveItem);
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.Second.kspreset")), 44.0f);
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.First.kspreset")), 0.3f);
    EXPECT_EQ (presetFile ("Bars.Aaa.kspreset").loadFileAsString(), aaaText);
}

TEST_F (PresetNamedByFile, AStatePastedFromAnotherInstanceNamesItsOwnFile)
{
    writePreset ("Bars.Third.kspreset", "Notes of the third preset", 1);

    // Track 1 loads the third preset; another instance files one that sorts
    // first; track 1's editor reopens, so its number moves on to 4.
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 2);
    fileAPresetThatSortsFirst();
    editor.reset();
    editor = open();
    ASSERT_EQ (current(), 4);

    // Track 2 loads the second preset, now at position 3, the number the
    // third preset was first loaded under; the host copies its state over.
    juce::MemoryBlock pasted;
    {
        SkarnvelAudioProcessor track2;
        std::unique_ptr<SkarnvelAudioProcessorEditor> editor2 (dynamic_cast<SkarnvelAudioProcessorEditor*> (track2.createEditor()));
        choose (*editor2, Item::firstPresetItem + 2);
        ASSERT_EQ (editor2->presetBar.getPresetBox().getText(), "Second");
        track2.getStateInformation (pasted);
        editor2.reset();
    }

    restore (pasted);
    runTicks (*editor);
    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_EQ (current(), 3);

    const auto thirdText = presetFile ("Bars.Third.kspreset").loadFileAsString();
    moveDrive (66.0f);
    choose (*editor, Item::saveItem);
    EXPECT_FLOAT_EQ (driveIn (presetFile ("Bars.Second.kspreset")), 66.0f);
    EXPECT_EQ (presetFile ("Bars.Third.kspreset").loadFileAsString(), thirdText);
}

TEST_F (PresetNamedByFile, ThePresetFileAndTheHostStateNameTheFile)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);
    saveAs (*editor, "Copy");

    // The file written names itself; the host's state names the preset now loaded.
    const auto xml = juce::XmlDocument::parse (presetFile ("Bars.Copy.kspreset"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetfile"), "Bars.Copy.kspreset");

    const auto block = save();
    const auto saved = StateBlock::read (block.getData(), (int) block.getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("presetfile"), "Bars.Copy.kspreset");
    EXPECT_EQ (saved->getIntAttribute ("currentpreset"), 1);

    // The default instrument names none.
    choose (*editor, Item::defaultInstrumentItem);
    EXPECT_EQ (state().getProperty (presetfile).toString(), "");
}

// ---------------------------------------------------------------------------
// The arrows and the menu list the folder as it is when they are used, and
// step past what cannot be read without touching the sound.

namespace
{
    class PresetArrows : public LoadedPresetFile
    {
    protected:
        // Sorts between the first and the second preset.
        juce::File writeDamagedPreset()
        {
            const auto damaged = presetFile ("Bars.Fz.kspreset");
            EXPECT_TRUE (damaged.replaceWithText ("damaged: no XML left"));
            return damaged;
        }

        // A rebuild the audio thread would make, or a fade it would start.
        bool soundTouched() { return processor->handover.isRebuildRequested() || processor->handover.isStateChangeInProgress(); }
        void serveRebuilds() { processor->handover.markServed (processor->handover.generationToServe()); }
    };
}

TEST_F (PresetArrows, TheArrowsStepPastAnUnreadableFile)
{
    writeDamagedPreset();
    auto editor = open();
    choose (*editor, Item::firstPresetItem);  // First
    ASSERT_EQ (shown (*editor), "First");

    clickArrow (*editor, 300.0f);
    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_EQ (notesShown (*editor), "Notes of the second preset");
    EXPECT_EQ (current(), 3);

    clickArrow (*editor, 15.0f);
    EXPECT_EQ (shown (*editor), "First");
    EXPECT_EQ (current(), 1);
}

TEST_F (PresetArrows, AnUnreadableFileChangesNothingOfTheSound)
{
    writeDamagedPreset();
    auto editor = open();
    choose (*editor, Item::firstPresetItem);
    serveRebuilds();
    ASSERT_FALSE (soundTouched());

    // Chosen from the menu: the first preset stays, and nothing fades.
    choose (*editor, Item::firstPresetItem + 1);
    EXPECT_FALSE (soundTouched());
    EXPECT_EQ (shown (*editor), "First");
    EXPECT_EQ (current(), 1);
    EXPECT_EQ (editor->driverView.getExcitationType(), 2);

    // The only file after the loaded one: the right arrow does nothing.
    ASSERT_TRUE (presetFile ("Bars.Second.kspreset").deleteFile());
    clickArrow (*editor, 300.0f);
    EXPECT_FALSE (soundTouched());
    EXPECT_EQ (shown (*editor), "First");
}

TEST_F (PresetArrows, APresetFiledByAnotherInstanceIsReachableAtOnce)
{
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);  // Second, the last

    // Another instance files a preset after it: the right arrow reaches it.
    writePreset ("Bars.Third.kspreset", "Notes of the third preset", 1);
    clickArrow (*editor, 300.0f);
    EXPECT_EQ (shown (*editor), "Third");
    EXPECT_EQ (notesShown (*editor), "Notes of the third preset");

    // And the menu lists it as it opens.
    writePreset ("Bars.Zed.kspreset", "Notes of the last preset", 1);
    auto& box = editor->presetBar.getPresetBox();
    box.showPopup();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_EQ (editor->presetBar.getMenuFiles().size(), 4);
    EXPECT_EQ (editor->presetBar.getMenuFiles()[3].getFileName(), "Bars.Zed.kspreset");
    choose (*editor, Item::firstPresetItem + 3);
    EXPECT_EQ (notesShown (*editor), "Notes of the last preset");
}
