#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "support/GuiFixture.h"
#include "support/PresetUserFixture.h"

// How much the notes box holds: enough for any preset file it is saved into
// to load again, and no more than the box lays out at once while the user
// types.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    // Sanitizers and unoptimised builds run the layout many times slower:
    // there the times are measured but not held to the bound.
   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__) || ! defined (NDEBUG)
    constexpr bool timesAreHeldToTheBound = false;
   #else
    constexpr bool timesAreHeldToTheBound = true;
   #endif

    juce::String repeated (juce::juce_wchar character, int count)
    {
        return juce::String::repeatedString (juce::String::charToString (character), count);
    }

    // The character a file holds longest: written as the reference "&#1114109;".
    constexpr juce::juce_wchar longestWritten = 0x10FFFD;

    class NotesLength : public PresetUserFixture
    {
    protected:
        juce::File presetFile (const juce::String& fileName) { return home.presetsFolder().getChildFile (fileName); }

        void writePreset (const juce::String& fileName, const juce::String& notes)
        {
            writePresetFile (fileName, [&] (juce::ValueTree& tree) { tree.setProperty (presetnotes, notes, nullptr); });
        }

        // The user selects all the notes and pastes text over them.
        static void pasteOver (SkarnvelAudioProcessorEditor& editor, const juce::String& text)
        {
            auto& box = editor.presetNotes.textEditor;
            box.selectAll();
            box.insertTextAtCaret (text);
        }

        // The milliseconds a key takes to reach the box and the box to be
        // painted again, the least of three tries (others share the machine).
        static double millisecondsFor (SkarnvelAudioProcessorEditor& editor, const std::function<void()>& before,
                                       const juce::KeyPress& key)
        {
            auto& notes = editor.presetNotes;
            double least = 1.0e9;

            for (int attempt = 0; attempt < 3; ++attempt)
            {
                before();
                const auto start = juce::Time::getMillisecondCounterHiRes();
                notes.textEditor.keyPressed (key);
                (void) notes.createComponentSnapshot (notes.getLocalBounds());
                least = std::min (least, juce::Time::getMillisecondCounterHiRes() - start);
            }

            return least;
        }
    };
}

TEST_F (NotesLength, APresetSavedWithTheLongestNotesOfTheLongestWrittenCharactersLoadsAgain)
{
    writePreset ("Bars.First.kspreset", "First");
    auto editor = open();
    choose (*editor, Item::firstPresetItem);

    // One unbroken run of the character written longest, then words of it.
    juce::String words;
    for (int i = 0; i < 12000; ++i)
        words << repeated (longestWritten, 9) << " ";
    pasteOver (*editor, repeated (longestWritten, 3000) + words);

    const auto saved = editor->presetNotes.textEditor.getText();
    EXPECT_EQ (saved.length(), maximumNotesLength);
    EXPECT_EQ (saved, repeated (longestWritten, maximumNotesLength));
    choose (*editor, Item::saveItem);

    // Well inside what a preset file may be.
    EXPECT_LT (presetFile ("Bars.First.kspreset").getSize(), PresetFile::maximumFileSize / 8);
    juce::ValueTree tree;
    EXPECT_TRUE (PresetFile::readPresetFile (presetFile ("Bars.First.kspreset"), tree).wasOk());

    choose (*editor, Item::defaultInstrumentItem);
    choose (*editor, Item::firstPresetItem);
    EXPECT_EQ ((int) processor->apvts.state[currentpreset], 1);
    EXPECT_EQ (processor->apvts.state[presetnotes].toString(), saved);
    EXPECT_EQ (editor->presetNotes.textEditor.getText(), saved);
}

TEST_F (NotesLength, APresetFromElsewhereThatTheLongestNotesWouldTakePastTheLimitIsRefusedAndStaysMarked)
{
    // A file from elsewhere, with an attribute of its own that the state
    // carries into later saves, 5 KB under what the reader takes; the
    // longest notes take 10 KB.
    const auto ownText = (int) PresetFile::renderPresetText (processor->apvts.copyState()).getNumBytesAsUTF8();
    const auto padding = (int) PresetFile::maximumFileSize - 5'000 - ownText;
    writePresetFile ("Bars.Foreign.kspreset", [&] (juce::ValueTree& tree)
    {
        tree.setProperty ("foreignsamples", juce::String::repeatedString ("7", padding), nullptr);
    });
    const auto foreign = presetFile ("Bars.Foreign.kspreset");
    ASSERT_LT (foreign.getSize(), PresetFile::maximumFileSize - 4'000);
    ASSERT_GT (foreign.getSize(), PresetFile::maximumFileSize - 6'000);
    juce::MemoryBlock original;
    ASSERT_TRUE (foreign.loadFileAsData (original));

    auto editor = open();
    choose (*editor, Item::firstPresetItem);
    ASSERT_EQ ((int) processor->apvts.state[currentpreset], 1);
    pasteOver (*editor, repeated (longestWritten, maximumNotesLength));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);  // the box tells its listeners
    ASSERT_TRUE (editor->presetBar.isPresetModified());

    auto& dialog = editor->presetsDialog;

    struct Case
    {
        const char* item;
        std::function<void()> save;
    };

    const Case cases[] = {
        { "Save", [&] { choose (*editor, Item::saveItem); } },
        { "Save As", [&]
          {
              choose (*editor, Item::saveAsItem);
              dialog.categoryBox.setSelectedId (PresetsDialog::categories().indexOf ("Bars") + 1, juce::dontSendNotification);
              dialog.nameEditor.setText ("Copy", false);
              GuiTest::Mouse (dialog).click ({ 540.0f, 430.0f });  // Ok
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        c.save();

        // Told, as the other refusals are; nothing written.
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_EQ (dialog.getMessage(), "The preset would be too large to be loaded again.");
        juce::MemoryBlock now;
        ASSERT_TRUE (foreign.loadFileAsData (now));
        EXPECT_TRUE (now == original);
        EXPECT_FALSE (presetFile ("Bars.Copy.kspreset").exists());
        EXPECT_EQ (home.presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

        // The file on disk still loads, and the sound still differs from it.
        juce::ValueTree tree;
        EXPECT_TRUE (PresetFile::readPresetFile (foreign, tree).wasOk());
        EXPECT_TRUE (editor->presetBar.isPresetModified());
        EXPECT_EQ ((int) processor->apvts.state[currentpreset], 1);

        GuiTest::Mouse (dialog).click ({ 410.0f, 430.0f });  // Cancel
        EXPECT_FALSE (dialog.isVisible());
    }
}

TEST_F (NotesLength, LongerNotesFromAPresetFileOrAHostStateAreCutOnLoad)
{
    // Characters of one, two, three and four bytes, so that only a cut by
    // characters keeps the first ones whole.
    const juce::String pattern = juce::String ("a") + juce::String::charToString (0xE9)
                                 + juce::String::charToString (0x20AC) + juce::String::charToString (0x1F3B5);
    const auto notes = juce::String::repeatedString (pattern, 2000);
    const auto kept = notes.substring (0, maximumNotesLength);
    writePreset ("Bars.Long.kspreset", notes);

    struct Case
    {
        const char* source;
        std::function<void (SkarnvelAudioProcessorEditor&)> load;
    };

    const Case cases[] = {
        { "preset file", [&] (SkarnvelAudioProcessorEditor& editor) { choose (editor, Item::firstPresetItem); } },
        { "host state", [&] (SkarnvelAudioProcessorEditor& editor)
          {
              juce::MemoryBlock block;
              {
                  SkarnvelAudioProcessor other;
                  other.apvts.state.setProperty (presetnotes, notes, nullptr);
                  other.getStateInformation (block);
              }
              processor->setStateInformation (block.getData(), (int) block.getSize());
              GuiTest::fireTimer (editor, SkarnvelAudioProcessorEditor::ticksPerSelectionSync);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        auto editor = open();
        c.load (*editor);

        EXPECT_EQ (processor->apvts.state[presetnotes].toString(), kept);
        EXPECT_EQ (editor->presetNotes.textEditor.getText(), kept);
    }
}

TEST_F (NotesLength, SelectAllAndTypingStayQuickWithOneUnbrokenWordAtTheLimit)
{
    auto editor = open();
    auto& box = editor->presetNotes.textEditor;

    // The widest letter lays out the most lines, in a time that grows with
    // the square of the word's length.
    pasteOver (*editor, repeated ('W', 5000));
    ASSERT_EQ (box.getTotalNumChars(), maximumNotesLength);

    const auto full = box.getText();
    const auto restore = [&] { box.setText (full, false); box.moveCaretToEnd(); };
    const auto selectAll = millisecondsFor (*editor, restore, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    const auto erase = millisecondsFor (*editor, restore, juce::KeyPress (juce::KeyPress::backspaceKey));
    const auto type = millisecondsFor (*editor, [&] { restore(); box.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)); },
                                       juce::KeyPress ('W', 0, 'W'));
    RecordProperty ("selectAllMilliseconds", juce::String (selectAll, 1).toStdString());
    RecordProperty ("typingMilliseconds", juce::String (type, 1).toStdString());

    if (timesAreHeldToTheBound)
    {
        EXPECT_LT (selectAll, 100.0);
        EXPECT_LT (erase, 100.0);
        EXPECT_LT (type, 100.0);
    }

    // At the limit a key adds nothing.
    restore();
    box.keyPressed (juce::KeyPress ('W', 0, 'W'));
    EXPECT_EQ (box.getTotalNumChars(), maximumNotesLength);
}
