#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "presets/PresetLocations.h"
#include "support/EditorFixture.h"
#include "support/ScopedHomeFolder.h"

// The editor with its preset bar: the notes box, the modified mark and what a
// replaced tree does to both.

namespace
{
    using namespace ParameterIDs;
    using Item = PluginEditorPresets::MenuItem;

    // A user whose preset folder holds two presets written by the test.
    class EditorPresets : public testing::Test
    {
    protected:
        EditorPresets()
        {
            PresetLocations::setFactoryFolderOverride (home.folder().getChildFile ("no factory presets"));
            processor = std::make_unique<SkarnvelAudioProcessor>();
            writePreset ("Bars.First.kspreset", "Notes of the first preset", 2);
            writePreset ("Bars.Second.kspreset", "Notes of the second preset", 5);
        }

        ~EditorPresets() override
        {
            processor.reset();
            PresetLocations::setFactoryFolderOverride ({});
        }

        void writePreset (const juce::String& fileName, const juce::String& notes, int excitationType)
        {
            auto tree = processor->apvts.copyState();
            tree.setProperty (presetnotes, notes, nullptr);
            tree.setProperty (etype, excitationType, nullptr);
            tree.getChildWithProperty ("id", id (drive)).setProperty ("value", 0.3, nullptr);
            tree.getChildWithProperty ("id", id (bar2tone)).setProperty ("value", 0.37, nullptr);
            ASSERT_TRUE (home.presetsFolder().getChildFile (fileName).replaceWithText (PresetFile::renderPresetText (tree)));
        }

        std::unique_ptr<SkarnvelAudioProcessorEditor> open()
        {
            std::unique_ptr<SkarnvelAudioProcessorEditor> editor (
                dynamic_cast<SkarnvelAudioProcessorEditor*> (processor->createEditor()));
            editor->setVisible (true);
            return editor;
        }

        static void choose (SkarnvelAudioProcessorEditor& editor, int itemId)
        {
            editor.presetBar.getPresetBox().setSelectedId (itemId, juce::sendNotificationSync);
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

        ScopedHomeFolder home;
        std::unique_ptr<SkarnvelAudioProcessor> processor;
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
