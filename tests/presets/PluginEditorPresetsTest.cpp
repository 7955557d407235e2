/*
 * Drives the preset bar as a user would, with menu choices, arrow clicks and the Save As and
 * Delete dialog, against real files in a home folder set up for the test. A test writes its preset
 * files first and builds the bar afterwards, because the menu lists what the folder held when it
 * was built. Results are read from the processor's parameters, its state tree, the box, the notes
 * and the files on disk. One numbering runs through the tests: 0 is the default instrument, and
 * preset n is entry n - 1 of the menu files and has item id n + 4.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "presets/PluginEditorPresets.h"
#include "presets/PresetFile.h"
#include "presets/PresetLocations.h"
#include "presets/PresetNotes.h"
#include "presets/PresetsDialog.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "support/GuiFixture.h"
#include "support/ScopedHomeFolder.h"

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    // The notes box posts its change messages; arrows select asynchronously.
    void deliverPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // A user whose preset folder holds only what the test writes into it:
    // no factory presets are installed.
    class PresetBarTest : public testing::Test
    {
    protected:
        // The override is set before the processor is made, so anything the processor looks up
        // while it is constructed already sees it. The dialog's size matters as well: the OK and
        // Cancel clicks are fixed points in a 950 x 700 dialog.
        PresetBarTest()
        {
            PresetLocations::setFactoryFolderOverride (home.folder().getChildFile ("no factory presets"));
            processor = std::make_unique<SkarnvelAudioProcessor>();
            presets = home.presetsFolder();
            dialog.setBounds (0, 0, 950, 700);
            notes.setBounds (535, 5, 305, 32);
        }

        // The bar holds raw pointers to the processor and its parameters, so it must go before
        // them; left to the members' own destruction it would outlive the processor reset here.
        // The override is not part of this object and would carry over into the next test if it
        // were left set.
        ~PresetBarTest() override
        {
            bar.reset();
            processor.reset();
            PresetLocations::setFactoryFolderOverride ({});
        }

        juce::AudioProcessorValueTreeState& apvts() { return processor->apvts; }
        juce::ValueTree state() { return processor->apvts.state; }
        juce::ComboBox& box() { return bar->getPresetBox(); }

        // Call this after the preset files are written. Files added later are not in the menu
        // until the bar rebuilds it, which some tests use to play a folder that changed behind the
        // bar. The arrow and pixel positions in the tests depend on the 315 x 32 size.
        void makeBar()
        {
            bar = std::make_unique<PluginEditorPresets> (processor.get(), &processor->apvts, &dialog, &notes);
            bar->setBounds (210, 5, 315, 32);
            bar->refreshPresetBar();
        }

        // A preset file that differs from the fresh state in "drive", its
        // notes and its MPE mode (which a load must not take over).
        juce::File writePreset (const juce::String& fileName, float driveValue)
        {
            // This is a copy, so the edits below end up only in the file and the processor goes on
            // with its own state.
            auto tree = processor->apvts.copyState();
            tree.setProperty (presetnotes, "Notes of " + fileName, nullptr);
            tree.setProperty (mpemode, 1, nullptr);
            // A number that matches no preset in these tests. A load has to number the preset by
            // its place in the menu, so the third preset becomes 3 although its file says 77.
            tree.setProperty (currentpreset, 77, nullptr);
            tree.getChildWithProperty ("id", "drive").setProperty ("value", driveValue, nullptr);

            auto file = presets.getChildFile (fileName);
            EXPECT_TRUE (file.replaceWithText (PresetFile::renderPresetText (tree)));
            return file;
        }

        // Reads the value from disk and not from the processor, so it shows what a save really
        // wrote. A missing file, broken XML or a missing "drive" gives -1, which no test expects
        // as a saved value.
        static float driveIn (const juce::File& file)
        {
            const auto xml = juce::XmlDocument::parse (file);
            if (xml == nullptr)
                return -1.0f;
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == "drive")
                    return (float) param->getDoubleAttribute ("value");
            return -1.0f;
        }

        static juce::String notesIn (const juce::File& file)
        {
            const auto xml = juce::XmlDocument::parse (file);
            return xml != nullptr ? xml->getStringAttribute ("presetnotes") : juce::String();
        }

        float drive() { return apvts().getRawParameterValue ("drive")->load(); }
        // Takes the value in the parameter's own units; the host call wants it scaled to 0..1. The
        // raw value changes at once, while the state tree catches up later, so a test can have a
        // moved control that the tree does not show yet.
        void moveDrive (float plainValue)
        {
            auto* p = apvts().getParameter ("drive");
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
        }

        int current() { return (int) state().getProperty (currentpreset); }

        // A choice from the box's menu, delivered as the box does.
        void choose (int id) { box().setSelectedId (id, juce::sendNotificationSync); }

        // The point lies on the OK button of the dialog as sized in the constructor; Cancel is
        // clicked at x = 410 on the same row.
        void clickOk() { GuiTest::Mouse (dialog).click ({ 540.0f, 430.0f }); }

        // Runs the whole Save As path: menu item, dialog fields, OK. Category ids count from 1, so
        // categoryId 4 is entry 3 of PresetsDialog::categories(). A failed ASSERT leaves only this
        // helper, and the calling test carries on.
        void saveAs (int categoryId, const juce::String& name)
        {
            choose (Item::saveAsItem);
            ASSERT_TRUE (dialog.isVisible());
            ASSERT_TRUE (dialog.saveMode);
            dialog.categoryBox.setSelectedId (categoryId, juce::dontSendNotification);
            dialog.nameEditor.setText (name, false);
            clickOk();
        }

        // The pressed arrow is noted between press and release, because it is back to 0 once the
        // button is up. The box's pending change is then delivered by hand, so the caller sees the
        // result without running a message loop. ComboBox inherits AsyncUpdater privately, hence
        // the C-style cast.
        void clickArrow (float x)
        {
            GuiTest::Mouse mouse (*bar);
            mouse.down ({ x, 16.0f });
            pressedWhileDown = bar->getPressedArrow();
            mouse.up ({ x, 16.0f });
            // The arrows select with an asynchronous change message.
            ((juce::AsyncUpdater&) box()).handleUpdateNowIfNeeded();
        }
        // The box covers x from 31 up to 286 in the bar, so 15 lies in the strip to its left and
        // 300 in the strip to its right.
        void clickLeft() { clickArrow (15.0f); }
        void clickRight() { clickArrow (300.0f); }

        // A folder listing comes in no promised order, so the names are sorted, with case
        // counting, to let lists from before and after an action be compared directly.
        juce::StringArray presetFileNames() const
        {
            juce::StringArray names;
            for (const auto& f : presets.findChildFiles (juce::File::findFiles, false, "*"))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        // The menu as text: "id text" per item, "---" for a separator,
        // "Category[...]" for a sub-menu.
        static juce::String describe (const juce::PopupMenu& menu)
        {
            // The iterator stays on one level, so sub-menus are followed by recursion. A category
            // "Bars" with one preset "One" comes out as "Bars[5 One]".
            juce::StringArray parts;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.isSeparator)
                    parts.add ("---");
                else if (item.subMenu != nullptr)
                    parts.add (item.text + "[" + describe (*item.subMenu) + "]");
                else
                    parts.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)"));
            }
            return parts.joinIntoString ("|");
        }

        juce::String menu() { return describe (*box().getRootMenu()); }

        // Declared first, so the home folder is in place before the other members are constructed
        // and goes away after them.
        ScopedHomeFolder home;
        std::unique_ptr<SkarnvelAudioProcessor> processor;
        juce::File presets;
        PresetsDialog dialog;
        PresetNotes notes;
        std::unique_ptr<PluginEditorPresets> bar;
        // What the bar reported while the mouse was down in the last clickArrow: 0 for no arrow, 1
        // for the left one, 2 for the right one. It is -1 until the first click.
        int pressedWhileDown = -1;
    };

    // These ids are the reason preset ids begin at 5. A test that expects presets appends their
    // sub-menus to this text.
    const juce::String fixedItems = "1 Save|2 Save As...|3 Delete...|---|4 Default Instrument";

    // Records whether the rebuild hold was up while the parameters changed.
    // When a load names its number (its last write) the audio thread must
    // still be held, and the parameters must already hold the file's values:
    // the rebuild that follows the hold plays the whole preset.
    struct HoldWatcher : juce::ValueTree::Listener
    {
        // A listener belongs to this ValueTree object and not to the data it refers to, so it
        // would stay registered even if a load assigned another tree to it. The watcher must be
        // gone before the processor, which a local variable in a test ensures.
        HoldWatcher (SkarnvelAudioProcessor& p) : processor (p) { processor.apvts.state.addListener (this); }
        ~HoldWatcher() override { processor.apvts.state.removeListener (this); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property != currentpreset)
                return;

            // heldEveryTime starts out true and stays so if nothing ever happens, so a test must
            // also check that changes is above 0.
            ++changes;
            heldEveryTime = heldEveryTime && processor.handover.isStateChangeInProgress();
            // Read from the raw value that the audio side uses, not from the tree, which could
            // already be right while the parameter is not.
            driveWhenNamed = processor.rawParameterValues[drive]->load();
        }
        SkarnvelAudioProcessor& processor;
        int changes = 0;
        bool heldEveryTime = true;
        float driveWhenNamed = -1.0f;
    };
}

// ---------------------------------------------------------------------------
TEST_F (PresetBarTest, ANewBarShowsTheDefaultInstrumentWithoutADot)
{
    makeBar();

    EXPECT_EQ (menu(), fixedItems);
    EXPECT_EQ (box().getSelectedId(), 4);
    EXPECT_EQ (box().getText(), "Default Instrument");
    EXPECT_FALSE (bar->isPresetModified());
    EXPECT_EQ (box().getName(), "Presets");
    // In a bar of 315 x 32 this leaves 1 pixel above and below the box, 31 on its left for one
    // arrow and 29 on its right for the other.
    EXPECT_EQ (box().getBounds(), juce::Rectangle<int> (31, 1, 255, 30));
    EXPECT_EQ (bar->getPresetsFolder(), presets.getFullPathName());
}

TEST_F (PresetBarTest, TheMenuHasASubMenuPerCategoryAndNumbersPresetsByPosition)
{
    // The names cover the sorting rules: "Bass" and "bass" share one sub-menu, "Pad 2" comes
    // before "Pad 10" because digits compare as numbers, and only the first dot ends the category,
    // so "Leads.Soft.Warm" is "Soft.Warm" in "Leads".
    writePreset ("Bass.A.kspreset", 1.0f);
    writePreset ("bass.B.kspreset", 2.0f);
    writePreset ("Pads.Pad 10.kspreset", 3.0f);
    writePreset ("Pads.Pad 2.kspreset", 4.0f);
    writePreset ("Leads.Soft.Warm.kspreset", 5.0f);
    writePreset ("Warm.kspreset", 6.0f);

    makeBar();

    EXPECT_EQ (menu(), fixedItems + "|Bass[5 A|6 B]|Leads[7 Soft.Warm]|Pads[8 Pad 2|9 Pad 10]|Uncategorized[10 Warm]");
    // Building the bar renames a file that has no category on disk too, so the menu text and the
    // file name agree.
    EXPECT_TRUE (presets.getChildFile ("Uncategorized.Warm.kspreset").existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Warm.kspreset").exists());

    ASSERT_EQ (bar->getMenuFiles().size(), 6);
    // "Pad 2" has id 8, and 8 - 5 gives index 3.
    EXPECT_EQ (bar->getMenuFiles()[3].getFileName(), "Pads.Pad 2.kspreset");
}

TEST_F (PresetBarTest, LoadingAPresetTakesItsStateNumberAndNotesButNotItsMpeMode)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    writePreset ("Bass.Two.kspreset", 20.0f);
    const auto third = writePreset ("Pads.Three.kspreset", 30.0f);
    // The preset files hold 1, so a load that took over their MPE mode would show up below.
    state().setProperty (mpemode, 0, nullptr);
    makeBar();

    // Registered only now, so that changes made while the bar was built are not counted.
    HoldWatcher watcher (*processor);
    choose (7);

    EXPECT_FLOAT_EQ (drive(), 30.0f);
    EXPECT_EQ (current(), 3);
    // Properties read from XML arrive as strings. An int here shows that the bar wrote the number
    // itself and did not leave the file's attribute standing.
    EXPECT_TRUE (state().getProperty (currentpreset).isInt());
    EXPECT_EQ (box().getSelectedId(), 7);
    EXPECT_EQ (box().getText(), "Three");
    EXPECT_EQ (notes.textEditor.getText(), "Notes of Pads.Three.kspreset");
    EXPECT_EQ ((int) state().getProperty (mpemode), 0);
    EXPECT_FALSE (bar->isPresetModified());

    EXPECT_GT (watcher.changes, 0);
    EXPECT_TRUE (watcher.heldEveryTime);
    EXPECT_FLOAT_EQ (watcher.driveWhenNamed, 30.0f);
    // The hold must be released after the load, or the audio thread would stay shut out, and the
    // request for a rebuild must be left behind for it to pick up.
    EXPECT_FALSE (processor->handover.isStateChangeInProgress());
    EXPECT_TRUE (processor->handover.isRebuildRequested());

    // A moved control marks the preset (the editor's listener tells the bar);
    // Save writes the preset's own file and clears the mark.
    moveDrive (55.0f);
    bar->markPresetModified();
    EXPECT_TRUE (bar->isPresetModified());
    notes.setText ("Edited notes");

    choose (Item::saveItem);

    EXPECT_FALSE (bar->isPresetModified());
    EXPECT_EQ (box().getSelectedId(), 7);
    EXPECT_FLOAT_EQ (driveIn (third), 55.0f);
    EXPECT_EQ (notesIn (third), "Edited notes");
    // Still three files: Save wrote over the preset's own file and made no new one.
    EXPECT_EQ (presetFileNames().size(), 3);
}

TEST_F (PresetBarTest, ChoosingTheLoadedPresetAgainDoesNotReloadIt)
{
    // The file says 10, so a moved control that keeps its value proves there was no reload. The
    // same holds for the default instrument below, where a reset would bring back 0.
    writePreset ("Bars.One.kspreset", 10.0f);
    makeBar();
    choose (5);
    moveDrive (60.0f);

    choose (5);
    EXPECT_FLOAT_EQ (drive(), 60.0f);

    // Nor is the default instrument reset again while it is loaded.
    choose (4);
    moveDrive (70.0f);
    choose (4);
    EXPECT_FLOAT_EQ (drive(), 70.0f);
}

TEST_F (PresetBarTest, TheDefaultInstrumentResetsTheStateAndTheNotes)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    makeBar();
    choose (5);
    moveDrive (44.0f);  // not yet in the tree
    bar->markPresetModified();

    choose (Item::defaultInstrumentItem);

    // The move to 44 had not reached the tree, so a reset that only replaced tree values could
    // miss it. The raw value has to be back at 0.
    EXPECT_FLOAT_EQ (drive(), 0.0f);
    EXPECT_EQ (current(), 0);
    EXPECT_EQ (box().getSelectedId(), 4);
    EXPECT_EQ (notes.textEditor.getText(), "Preset notes");
    EXPECT_FALSE (bar->isPresetModified());
    EXPECT_FALSE (processor->handover.isStateChangeInProgress());
}

TEST_F (PresetBarTest, SaveAndDeleteOnTheDefaultInstrumentChangeNothing)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    makeBar();
    const auto before = presetFileNames();

    // Save and Delete are ordinary items of the box, so choosing one selects it. The bar has to
    // put the selection back to what is loaded, here the default instrument, even when the command
    // does nothing.
    choose (Item::saveItem);
    EXPECT_EQ (box().getSelectedId(), 4);
    choose (Item::deleteItem);
    EXPECT_EQ (box().getSelectedId(), 4);

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (presetFileNames(), before);
    EXPECT_EQ (current(), 0);
}

TEST_F (PresetBarTest, SaveAsWritesIntoEachCategoryAndSelectsTheNewPreset)
{
    writePreset ("Bass.Existing.kspreset", 10.0f);
    makeBar();

    const auto& categories = PresetsDialog::categories();
    for (int k = 0; k < categories.size(); ++k)
    {
        SCOPED_TRACE (categories[k]);
        const auto name = "New " + juce::String (k);
        // Every round saves a different value, none of them the default 0, so a file holding an
        // earlier round's state or a fresh state would not pass.
        moveDrive (float (k + 1));
        bar->markPresetModified();

        saveAs (k + 1, name);

        const auto file = presets.getChildFile (categories[k] + "." + name + ".kspreset");
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_FLOAT_EQ (driveIn (file), float (k + 1));
        EXPECT_FALSE (dialog.isVisible());
        // An assert and not an expectation, because the next line uses current() - 1 as an index
        // and 0 would give -1.
        ASSERT_GE (current(), 1);
        EXPECT_EQ (bar->getMenuFiles()[current() - 1], file);
        EXPECT_EQ (box().getSelectedId(), current() + 4);
        EXPECT_EQ (box().getText(), name);
        EXPECT_FALSE (bar->isPresetModified());
    }

    // One file was there before and each category added one. The category saved last gets number 6
    // of 8, as two files sort after it.
    EXPECT_EQ (bar->getMenuFiles().size(), 8);
    EXPECT_EQ (current(), 6);  // "Soundscapes" sorts before "Strikes" and "Strings"
}

TEST_F (PresetBarTest, SaveAsCutsLongNamesAndOverwritesAnExistingPreset)
{
    makeBar();
    const juce::String longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ (longName.length(), 40);

    // The name has 40 characters and only the first 28 are kept, both in the file name and in the
    // box.
    saveAs (4, longName);
    const auto file = presets.getChildFile ("Pads." + longName.substring (0, 28) + ".kspreset");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (box().getText(), longName.substring (0, 28));

    moveDrive (66.0f);
    // The short name gives the same file as the cut one did, so this save must overwrite it: one
    // file remains, now with 66.
    saveAs (4, longName.substring (0, 28));

    EXPECT_EQ (presetFileNames().size(), 1);
    EXPECT_FLOAT_EQ (driveIn (file), 66.0f);
    EXPECT_EQ (current(), 1);
    EXPECT_EQ (box().getSelectedId(), 5);
}

TEST_F (PresetBarTest, SaveAsWithABlankNameWritesNothingAndSaysWhy)
{
    makeBar();

    for (auto* blank : { "", "   ", "\t " })
    {
        saveAs (1, blank);
        // The dialog stays open with its message, so each round has to cancel before the next one
        // can open it again.
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_EQ (dialog.getMessage(), "A preset needs a name.");
        GuiTest::Mouse (dialog).click ({ 410.0f, 430.0f });  // Cancel
    }

    EXPECT_TRUE (presetFileNames().isEmpty());
    EXPECT_EQ (current(), 0);
    EXPECT_EQ (box().getSelectedId(), 4);
}

TEST_F (PresetBarTest, SaveAsReportsARefusedNameInTheDialogAndWritesNothing)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    makeBar();
    choose (5);
    const auto before = presetFileNames();

    for (auto* refused : { "../Escape", "a/b", "a\\b", ".." })
    {
        SCOPED_TRACE (refused);
        saveAs (2, refused);

        EXPECT_TRUE (dialog.isVisible());
        // The dialog must pass on the folder check's own message. "Bass" is the category with id 2
        // used above.
        EXPECT_EQ (dialog.getMessage(), PresetFolder::checkNewPreset (refused, "Bass").getErrorMessage());
        EXPECT_EQ (presetFileNames(), before);
        EXPECT_EQ (current(), 1);

        GuiTest::Mouse (dialog).click ({ 410.0f, 430.0f });  // Cancel
        EXPECT_FALSE (dialog.isVisible());
    }

    EXPECT_TRUE (home.presetsFolder().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.kspreset").isEmpty());

    // The name can be put right in the same showing.
    saveAs (2, "a/b");
    // The refused save left the dialog open, so only the name is changed here, with no second Save
    // As. Return has to do the same as OK.
    dialog.nameEditor.setText ("a-b", false);
    dialog.nameEditor.onReturnKey();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (presets.getChildFile ("Bass.a-b.kspreset").existsAsFile());
}

TEST_F (PresetBarTest, SaveAsFindsTheSavedFileByItsExactName)
{
    // Two names that differ only in case are two files here.
    writePreset ("Pads.warm.kspreset", 10.0f);
    writePreset ("Pads.WARM.kspreset", 20.0f);
    makeBar();

    // Now three names are equal when case is ignored. Looking up the new file that way could
    // select "Pads.warm" or "Pads.WARM" and a later Save would write to the wrong one.
    saveAs (4, "Warm");

    ASSERT_GE (current(), 1);
    EXPECT_EQ (bar->getMenuFiles()[current() - 1].getFileName(), "Pads.Warm.kspreset");
    EXPECT_EQ (presetFileNames().size(), 3);
}

TEST_F (PresetBarTest, DeletingAPresetLoadsTheOneBeforeIt)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    writePreset ("Bass.Two.kspreset", 20.0f);
    const auto third = writePreset ("Pads.Three.kspreset", 30.0f);
    makeBar();
    choose (7);
    bar->markPresetModified();

    choose (Item::deleteItem);
    // The box already shows the preset again while the question is open, and the file stays until
    // OK is clicked.
    EXPECT_EQ (box().getSelectedId(), 7);
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_FALSE (dialog.saveMode);
    EXPECT_EQ (dialog.getMessage(), "Delete: Three ?");
    EXPECT_TRUE (third.existsAsFile());

    clickOk();

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (third.exists());
    // "Pads" has lost its only preset, so its sub-menu goes too. Number 3 was deleted, and number
    // 2, with id 6, is loaded.
    EXPECT_EQ (menu(), fixedItems + "|Bars[5 One]|Bass[6 Two]");
    EXPECT_EQ (current(), 2);
    EXPECT_EQ (box().getSelectedId(), 6);
    EXPECT_FLOAT_EQ (drive(), 20.0f);
    EXPECT_EQ (notes.textEditor.getText(), "Notes of Bass.Two.kspreset");
    EXPECT_FALSE (bar->isPresetModified());
}

TEST_F (PresetBarTest, DeletingTheFirstPresetLoadsTheDefaultInstrumentWithItsNotes)
{
    const auto first = writePreset ("Bars.One.kspreset", 10.0f);
    writePreset ("Bass.Two.kspreset", 20.0f);
    makeBar();
    choose (5);

    choose (Item::deleteItem);
    clickOk();

    EXPECT_FALSE (first.exists());
    // Number 1 exists again after the delete, as "Two" has moved up, but the step goes back from 1
    // to 0 and not to the preset that took the place.
    EXPECT_EQ (current(), 0);
    EXPECT_EQ (box().getSelectedId(), 4);
    EXPECT_FLOAT_EQ (drive(), 0.0f);
    // The deleted preset's notes would go into the next Save As.
    EXPECT_EQ (notes.textEditor.getText(), "Preset notes");
    EXPECT_EQ (state().getProperty (presetnotes).toString(), "Preset notes");
}

TEST_F (PresetBarTest, CancelDeletesNothing)
{
    const auto first = writePreset ("Bars.One.kspreset", 10.0f);
    makeBar();
    choose (5);

    choose (Item::deleteItem);
    GuiTest::Mouse (dialog).click ({ 410.0f, 430.0f });

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_EQ (current(), 1);
}

TEST_F (PresetBarTest, ArrowsStepThroughThePresetsAndStopAtTheEnds)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    writePreset ("Pads.Two.kspreset", 20.0f);
    makeBar();

    clickLeft();  // on "Default Instrument": nothing
    // An arrow with nowhere to go does not even count as pressed, so it reports 0 during the
    // press.
    EXPECT_EQ (pressedWhileDown, 0);
    EXPECT_EQ (box().getSelectedId(), 4);

    clickRight();
    EXPECT_EQ (pressedWhileDown, 2);
    EXPECT_EQ (bar->getPressedArrow(), 0);
    EXPECT_EQ (current(), 1);
    EXPECT_FLOAT_EQ (drive(), 10.0f);

    clickRight();
    EXPECT_EQ (current(), 2);
    EXPECT_FLOAT_EQ (drive(), 20.0f);

    clickRight();  // on the last preset: nothing
    EXPECT_EQ (pressedWhileDown, 0);
    EXPECT_EQ (current(), 2);

    clickLeft();
    EXPECT_EQ (pressedWhileDown, 1);
    EXPECT_EQ (current(), 1);

    clickLeft();
    EXPECT_EQ (current(), 0);
    EXPECT_EQ (box().getSelectedId(), 4);
    EXPECT_FLOAT_EQ (drive(), 0.0f);
    EXPECT_EQ (notes.textEditor.getText(), "Preset notes");

    // Between the arrows and the box nothing happens.
    clickArrow (287.0f);
    // The box ends at x = 286, so 287 is just outside it but not yet on the arrow.
    EXPECT_EQ (pressedWhileDown, 0);
    EXPECT_EQ (box().getSelectedId(), 4);
}

TEST_F (PresetBarTest, MenuChoicesAndArrowsAreIgnoredWhileFading)
{
    writePreset ("Bars.One.kspreset", 10.0f);
    writePreset ("Pads.Two.kspreset", 20.0f);
    makeBar();

    // A gain below 1 makes the processor report that it is fading; publishing 1 further down ends
    // that.
    processor->handover.publishFadeGain (0.5f);
    ASSERT_TRUE (processor->isFading());

    choose (6);
    EXPECT_EQ (current(), 0);
    EXPECT_FLOAT_EQ (drive(), 0.0f);
    EXPECT_EQ (box().getText(), "Two");  // the box goes on showing the choice

    clickRight();
    EXPECT_EQ (pressedWhileDown, 0);
    // The refused choice still stands in the box with id 6, while the loaded number is 0. The two
    // can differ until the next accepted action.
    EXPECT_EQ (box().getSelectedId(), 6);

    choose (Item::saveAsItem);
    EXPECT_FALSE (dialog.isVisible());

    // A fixed item left showing is not a place to step from: the right arrow
    // goes on from the current preset, it does not open "Delete...".
    processor->handover.publishFadeGain (1.0f);
    clickRight();
    EXPECT_FALSE (dialog.isVisible());
    // The step goes from number 0 to 1. Counted from the box, which shows id 2, it would have
    // ended at id 3, "Delete...".
    EXPECT_EQ (current(), 1);
    EXPECT_FLOAT_EQ (drive(), 10.0f);
}

TEST_F (PresetBarTest, SaveAndDeleteActOnTheFileTheMenuNamedWhenTheFolderChangedBehindIt)
{
    const auto first = writePreset ("Bars.A.kspreset", 10.0f);
    const auto loaded = writePreset ("Pads.B.kspreset", 20.0f);
    makeBar();
    choose (6);
    ASSERT_EQ (current(), 2);

    // Another instance files a preset that sorts first: by position the
    // loaded preset would now be the "Bars" one.
    const auto intruder = writePreset ("Aaa.New.kspreset", 99.0f);
    const auto intruderText = intruder.loadFileAsString();

    moveDrive (33.0f);
    choose (Item::saveItem);

    // The loaded preset is number 2 in the menu, but second place in the folder now belongs to
    // "Bars.A". The save has to go by the file the menu named, so both other files keep their
    // contents.
    EXPECT_FLOAT_EQ (driveIn (loaded), 33.0f);
    EXPECT_EQ (intruder.loadFileAsString(), intruderText);
    EXPECT_FLOAT_EQ (driveIn (first), 10.0f);
    EXPECT_EQ (presetFileNames().joinIntoString ("|"), "Aaa.New.kspreset|Bars.A.kspreset|Pads.B.kspreset");

    choose (Item::deleteItem);
    EXPECT_EQ (dialog.getMessage(), "Delete: B ?");
    clickOk();

    EXPECT_FALSE (loaded.exists());
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (intruder.existsAsFile());

    // The preset that stood before the deleted one is loaded, under its new number.
    EXPECT_FLOAT_EQ (drive(), 10.0f);
    // "Bars.A" was number 1 in the old menu. "Aaa.New" now takes 1, so the same file is loaded as
    // number 2.
    EXPECT_EQ (current(), 2);
    EXPECT_EQ (bar->getMenuFiles()[1], first);
    EXPECT_EQ (box().getText(), "A");
}

TEST_F (PresetBarTest, LoadingFromAMenuBuiltBeforeTheFolderChangedLoadsTheNamedFile)
{
    writePreset ("Bars.A.kspreset", 10.0f);
    writePreset ("Pads.B.kspreset", 20.0f);
    makeBar();

    writePreset ("Aaa.New.kspreset", 99.0f);
    choose (6);

    // By its place in the changed folder, number 2 would be "Bars.A" with 10. The value 20 shows
    // that the menu's own file list was used, and the number still refers to that list.
    EXPECT_FLOAT_EQ (drive(), 20.0f);
    EXPECT_EQ (current(), 2);
}

TEST_F (PresetBarTest, APresetThatCannotBeReadChangesNothing)
{
    writePreset ("Bars.A.kspreset", 10.0f);
    // Both bad files get a menu place, since the menu goes by file names. One is not XML at all,
    // the other is well-formed XML with a foreign root tag.
    presets.getChildFile ("Bars.Broken.kspreset").replaceWithText ("this is not a preset");
    presets.getChildFile ("Bars.Other.kspreset").replaceWithText ("<?xml version=\"1.0\"?><SomethingElse/>");
    makeBar();
    choose (5);
    moveDrive (40.0f);
    bar->markPresetModified();
    notes.setText ("Typed notes");

    for (int id : { 6, 7 })
    {
        SCOPED_TRACE (id);
        choose (id);

        EXPECT_EQ (current(), 1);
        EXPECT_EQ (box().getSelectedId(), 5);
        EXPECT_EQ (box().getText(), "A");
        EXPECT_FLOAT_EQ (drive(), 40.0f);
        EXPECT_EQ (notes.textEditor.getText(), "Typed notes");
        // The edits to the loaded preset are still unsaved, so a failed load must not clear the
        // mark.
        EXPECT_TRUE (bar->isPresetModified());
        EXPECT_FALSE (processor->handover.isStateChangeInProgress());
    }

    // A later Save still writes the preset that is really loaded.
    choose (Item::saveItem);
    EXPECT_FLOAT_EQ (driveIn (presets.getChildFile ("Bars.A.kspreset")), 40.0f);
    EXPECT_EQ (presets.getChildFile ("Bars.Broken.kspreset").loadFileAsString(), "this is not a preset");
}

TEST_F (PresetBarTest, APresetNumberThatNamesNoItemCountsAsTheDefaultInstrument)
{
    writePreset ("Bars.A.kspreset", 10.0f);
    writePreset ("Pads.B.kspreset", 20.0f);
    makeBar();

    // With the offset of 4, the numbers 9 and 3 give ids 13 and 7, which no item has, while -2
    // gives 2, the id of "Save As...". None of them may be taken for a loaded preset.
    for (int stray : { 9, 3, -2 })
    {
        SCOPED_TRACE (stray);
        state().setProperty (currentpreset, stray, nullptr);
        bar->refreshPresetBar();
        const auto before = presetFileNames();

        EXPECT_EQ (box().getSelectedId(), 4);
        EXPECT_EQ (box().getText(), "Default Instrument");

        choose (Item::saveItem);
        EXPECT_EQ (presetFileNames(), before);
        choose (Item::deleteItem);
        EXPECT_FALSE (dialog.isVisible());

        // Without a loaded preset there is nothing to mark, whether the call comes directly or
        // through an edit in the notes.
        bar->markPresetModified();
        EXPECT_FALSE (bar->isPresetModified());
        notes.textEditor.insertTextAtCaret ("x");
        deliverPostedMessages();
        EXPECT_FALSE (bar->isPresetModified());
    }

    // The right arrow goes to the first preset, not to "Save".
    clickRight();
    EXPECT_EQ (current(), 1);
    EXPECT_FLOAT_EQ (drive(), 10.0f);
}

TEST_F (PresetBarTest, EditingTheNotesMarksALoadedPresetButShowingThemDoesNot)
{
    writePreset ("Bars.A.kspreset", 10.0f);
    makeBar();

    notes.textEditor.insertTextAtCaret ("x");
    // Without this the check would pass simply because the change message had not arrived yet.
    deliverPostedMessages();
    EXPECT_FALSE (bar->isPresetModified());  // the default instrument

    choose (5);
    deliverPostedMessages();
    EXPECT_FALSE (bar->isPresetModified());
    // Setting the text from code is not an edit. Only text entered in the editor, as below, may
    // mark the preset.
    notes.setText ("Shown");
    deliverPostedMessages();
    EXPECT_FALSE (bar->isPresetModified());

    notes.textEditor.insertTextAtCaret ("y");
    deliverPostedMessages();
    EXPECT_TRUE (bar->isPresetModified());
}

TEST_F (PresetBarTest, PaintsTheStripTheArrowsAndTheDot)
{
    writePreset ("Bars.A.kspreset", 10.0f);
    writePreset ("Bars.B.kspreset", 20.0f);
    makeBar();
    choose (5);

    auto image = GuiTest::snapshot (*bar);
    EXPECT_TRUE (GuiTest::pixelIs (image, 0, 0, palettePanel));
    EXPECT_TRUE (GuiTest::pixelIs (image, 25, 4, paletteDark));
    EXPECT_TRUE (GuiTest::pixelIs (image, 18, 16, paletteText));
    EXPECT_TRUE (GuiTest::pixelIs (image, 299, 16, paletteText));
    const juce::Colour orange (255, 165, 0);
    // No orange anywhere before the mark is set, so the pixel found afterwards can only be the
    // dot.
    EXPECT_EQ (GuiTest::countPixels (image, image.getBounds(), orange, 40), 0);

    bar->markPresetModified();
    image = GuiTest::snapshot (*bar);
    EXPECT_TRUE (GuiTest::pixelIs (image, 272, 16, orange, 10));

    GuiTest::Mouse mouse (*bar);
    mouse.down ({ 300.0f, 16.0f });
    image = GuiTest::snapshot (*bar);
    EXPECT_TRUE (GuiTest::pixelIs (image, 299, 16, PaletteColours::dimmed (paletteText)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 18, 16, paletteText));
    // The click has left an arrow step waiting in the box. It is dropped below, since this test is
    // about painting and nothing should be loaded afterwards.
    mouse.up ({ 300.0f, 16.0f });
    ((juce::AsyncUpdater&) box()).cancelPendingUpdate();
}
