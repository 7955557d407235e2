#include <gtest/gtest.h>

#include "support/GuiFixture.h"
#include "support/PresetUserFixture.h"

// The preset bar with files whatever their names, and what it tells the user
// when a save or a deletion cannot happen.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    class PresetNamesInTheEditor : public PresetUserFixture
    {
    protected:
        // The folder's path and the name joined as they are: the framework's
        // child lookup would read a leading "~" as a home folder.
        juce::File presetAt (const juce::String& fileName) const
        {
            return juce::File (home.presetsFolder().getFullPathName() + "/" + fileName);
        }

        void writePreset (const juce::String& fileName, const juce::String& notes)
        {
            auto tree = processor->apvts.copyState();
            tree.setProperty (presetnotes, notes, nullptr);
            setParameterInTree (tree, drive, 0.3);
            ASSERT_TRUE (presetAt (fileName).replaceWithText (PresetFile::renderPresetText (tree)));
        }

        void moveDrive (float value)
        {
            auto* p = processor->apvts.getParameter (id (drive));
            p->setValueNotifyingHost (p->convertTo0to1 (value));
            GuiTest::fireTimer (processor->apvts);
        }

        // The menu item of a listed file; 0 when it is not listed.
        static int itemOf (SkarnvelAudioProcessorEditor& editor, const juce::String& fileName)
        {
            const auto& files = editor.presetBar.getMenuFiles();
            for (int i = 0; i < files.size(); ++i)
                if (files.getReference (i).getFileName() == fileName)
                    return Item::firstPresetItem + i;
            return 0;
        }

        static juce::String shown (SkarnvelAudioProcessorEditor& editor) { return editor.presetBar.getPresetBox().getText(); }
        static juce::String notesShown (SkarnvelAudioProcessorEditor& editor) { return editor.presetNotes.textEditor.getText(); }

        static void clickArrow (SkarnvelAudioProcessorEditor& editor, float xInBar)
        {
            GuiTest::Mouse (editor).click ({ 210.0f + xInBar, 21.0f });
            ((juce::AsyncUpdater&) editor.presetBar.getPresetBox()).handleUpdateNowIfNeeded();
        }

        static void clickOk (SkarnvelAudioProcessorEditor& editor) { GuiTest::Mouse (editor.presetsDialog).click ({ 540.0f, 430.0f }); }
        static void clickCancel (SkarnvelAudioProcessorEditor& editor) { GuiTest::Mouse (editor.presetsDialog).click ({ 410.0f, 430.0f }); }

        int presetFileCount() const
        {
            return home.presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size();
        }

        // Root writes into and deletes from a folder without write permission,
        // and the tests may run as root, so a read-only folder cannot stand
        // for a place that refuses the file. A folder with something in it,
        // put under the preset's name behind the instance, refuses every
        // user: no file can replace it and deleting it fails.
        void blockWithAFolder (const juce::String& fileName)
        {
            const auto file = presetAt (fileName);
            ASSERT_TRUE (file.deleteFile());
            ASSERT_TRUE (file.getChildFile ("inside").create().wasOk());
        }

        // Loads the file from the menu, marks, saves, steps away and back,
        // and deletes it, beside one preset named plainly on either side.
        void useThroughTheBar (const juce::String& fileName, const juce::String& shownName)
        {
            writePreset ("Bars.First.kspreset", "Notes of the first preset");
            writePreset (fileName, "Notes of the awkward preset");
            writePreset ("Zz.Last.kspreset", "Notes of the last preset");
            const auto awkward = presetAt (fileName);

            {
                auto editor = open();
                const int item = itemOf (*editor, fileName);
                ASSERT_NE (item, 0);

                choose (*editor, item);
                GuiTest::fireTimer (*editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
                EXPECT_EQ (shown (*editor), shownName);
                EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), item);
                EXPECT_EQ (notesShown (*editor), "Notes of the awkward preset");

                moveDrive (33.0f);
                EXPECT_TRUE (editor->presetBar.isPresetModified());
            }

            // A reopened editor finds it again, and Save writes that same file.
            auto editor = open();
            EXPECT_EQ (shown (*editor), shownName);
            EXPECT_TRUE (editor->presetBar.isPresetModified());
            choose (*editor, Item::saveItem);
            EXPECT_FALSE (editor->presetsDialog.isVisible());
            EXPECT_FLOAT_EQ (driveIn (awkward), 33.0f);
            EXPECT_EQ (presetFileCount(), 3);
            EXPECT_FALSE (editor->presetBar.isPresetModified());

            // The arrows step from it and back onto it.
            const int item = itemOf (*editor, fileName);
            clickArrow (*editor, 300.0f);
            EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), item + 1);
            clickArrow (*editor, 15.0f);
            EXPECT_EQ (shown (*editor), shownName);
            EXPECT_EQ (editor->presetBar.getPresetBox().getSelectedId(), item);

            choose (*editor, Item::deleteItem);
            ASSERT_TRUE (editor->presetsDialog.isVisible());
            EXPECT_EQ (editor->presetsDialog.getMessage(), "Delete: " + shownName + " ?");
            clickOk (*editor);
            EXPECT_FALSE (awkward.exists());
            EXPECT_EQ (presetFileCount(), 2);
        }
    };
}

TEST_F (PresetNamesInTheEditor, EveryListedPresetLoadsShowsSavesStepsAndDeletesWhateverItsName)
{
    struct Case { juce::String fileName, shownName; };

    const Case cases[] = {
        { "~Mine.Tilde.kspreset", "Tilde" },
        { "Bars.Tilde~Inside.kspreset", "Tilde~Inside" },
        { "Bars.~Lead.kspreset", "~Lead" },
        { "Bars. Spaced  Out .kspreset", " Spaced  Out " },
        { "Bars.Ctrl\x01" "Char.kspreset", "Ctrl\x01" "Char" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName.replace ("\x01", "^A"));
        useThroughTheBar (c.fileName, c.shownName);

        for (const auto& file : home.presetsFolder().findChildFiles (juce::File::findFiles, false, "*"))
            ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (PresetNamesInTheEditor, ASaveThatCannotBeWrittenTellsTheUser)
{
    writePreset ("Bars.First.kspreset", "Notes of the first preset");
    auto editor = open();
    choose (*editor, Item::firstPresetItem);
    moveDrive (33.0f);

    blockWithAFolder ("Bars.First.kspreset");
    choose (*editor, Item::saveItem);

    EXPECT_TRUE (editor->presetsDialog.isVisible());
    EXPECT_EQ (editor->presetsDialog.getMessage(), "The preset file could not be written.");
    EXPECT_TRUE (editor->presetBar.isPresetModified());

    // The notice only closes: Ok deletes nothing and saves nothing.
    clickOk (*editor);
    EXPECT_FALSE (editor->presetsDialog.isVisible());
    EXPECT_TRUE (presetAt ("Bars.First.kspreset").getChildFile ("inside").existsAsFile());
    EXPECT_EQ (shown (*editor), "First");
    EXPECT_TRUE (editor->presetBar.isPresetModified());
}

TEST_F (PresetNamesInTheEditor, ADeletionThatCannotHappenTellsTheUserAndKeepsThePreset)
{
    writePreset ("Bars.First.kspreset", "Notes of the first preset");
    writePreset ("Bars.Second.kspreset", "Notes of the second preset");
    auto editor = open();
    choose (*editor, Item::firstPresetItem + 1);

    choose (*editor, Item::deleteItem);
    blockWithAFolder ("Bars.Second.kspreset");
    clickOk (*editor);

    EXPECT_TRUE (editor->presetsDialog.isVisible());
    EXPECT_EQ (editor->presetsDialog.getMessage(), "The preset file could not be deleted.");
    EXPECT_EQ (shown (*editor), "Second");
    EXPECT_EQ (notesShown (*editor), "Notes of the second preset");

    // Ok tries again, and is refused again.
    clickOk (*editor);
    EXPECT_TRUE (editor->presetsDialog.isVisible());
    EXPECT_EQ (editor->presetsDialog.getMessage(), "The preset file could not be deleted.");
    clickCancel (*editor);

    // A notice shown after it only closes: its Ok is no second try.
    choose (*editor, Item::saveItem);
    ASSERT_EQ (editor->presetsDialog.getMessage(), "The preset file could not be written.");
    clickOk (*editor);
    EXPECT_FALSE (editor->presetsDialog.isVisible());

    // Once the folder under the name has gone, Delete succeeds.
    ASSERT_TRUE (presetAt ("Bars.Second.kspreset").deleteRecursively());
    choose (*editor, Item::deleteItem);
    clickOk (*editor);
    EXPECT_FALSE (editor->presetsDialog.isVisible());
    EXPECT_EQ (shown (*editor), "First");
}

TEST_F (PresetNamesInTheEditor, SaveAsRefusesABlankNameInTheDialog)
{
    auto editor = open();

    for (auto* blank : { "", "   ", "\t " })
    {
        SCOPED_TRACE (juce::String ("\"") + blank + "\"");
        choose (*editor, Item::saveAsItem);
        editor->presetsDialog.nameEditor.setText (blank, false);
        clickOk (*editor);

        EXPECT_TRUE (editor->presetsDialog.isVisible());
        EXPECT_EQ (editor->presetsDialog.getMessage(), "A preset needs a name.");
        EXPECT_EQ (presetFileCount(), 0);
        EXPECT_EQ (shown (*editor), "Default Instrument");
        clickCancel (*editor);
    }

    // The name can be given in the same showing.
    choose (*editor, Item::saveAsItem);
    clickOk (*editor);
    editor->presetsDialog.nameEditor.setText ("Named", false);
    clickOk (*editor);
    EXPECT_FALSE (editor->presetsDialog.isVisible());
    EXPECT_TRUE (presetAt ("Bars.Named.kspreset").existsAsFile());
    EXPECT_EQ (shown (*editor), "Named");
}
