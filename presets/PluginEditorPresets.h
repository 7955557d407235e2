#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/LoadedPreset.h"
#include "presets/PresetFolder.h"
#include "presets/PresetsLF.h"

class SkarnvelAudioProcessor;
class PresetsDialog;
class PresetNotes;

// The preset bar at the top of the editor: the current preset's name in a
// combo box between two arrows, and an orange dot while the loaded preset has
// unsaved changes. The box's menu saves over the current preset, saves a new
// one through the presets dialog, deletes the current one, resets to the
// default instrument, or loads any preset from one sub-menu per category.
//
// "currentpreset" holds the preset's position in the menu + 1 (0 for the
// default instrument), so its item ID is "currentpreset" + 4. But the folder
// changes behind the instance (another instance saving, a file copied in or
// deleted), so the state also names the loaded file itself ("presetfile"):
// each time the menu is listed afresh the box shows that file and
// "currentpreset" moves to its new position, and Save, Delete and the arrows
// act on it. A state that names a file no longer in the folder shows no
// preset, and Save asks for a name instead of writing over whatever now
// stands at the old position; a state from an earlier build, which holds
// only the number, names its file by position, as it did when it was stored.
//
// The menu and the arrows list the folder afresh when they are used, so a
// preset another instance filed is reachable at once; the arrows step past
// files that cannot be read, which change nothing of the sound. A listed
// file is known by its name exactly as the folder holds it, whatever
// characters it has.
//
// A save or deletion that cannot happen, and a Save As without a name, are
// told in the dialog (PresetsDialog::refuse).
//
// Everything here runs on the message thread, each menu choice and each
// click of the dialog inside one StateTreeAccess; the modified mark is not
// in the tree and needs none. Loads and the default instrument hold the audio
// thread in its fade while the state is replaced.
class PluginEditorPresets : public juce::Component,
                            public juce::Button::Listener,
                            public juce::TextEditor::Listener
{
public:
    // The dialog and the notes box belong to the editor and must outlive the bar.
    PluginEditorPresets (SkarnvelAudioProcessor* processor, juce::AudioProcessorValueTreeState* apvts,
                         PresetsDialog* dialog, PresetNotes* notes);
    ~PluginEditorPresets() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The dialog's Ok: Save As in save mode, the deletion otherwise.
    void buttonClicked (juce::Button*) override;
    // The user edited the notes.
    void textEditorTextChanged (juce::TextEditor&) override;

    // Rebuilds the menu from the folder and selects the current preset.
    void refreshPresetBar();
    // The editor's tree listener: the loaded preset differs from its file now.
    void markPresetModified();

    // Kept by the processor: the mark outlives the editor. Shown only while
    // the loaded file is listed.
    bool isPresetModified() const noexcept;
    int getPressedArrow() const noexcept { return pressedArrow; }
    const juce::String& getPresetsFolder() const noexcept { return presetsFolder; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }

    // The files the menu's preset items name, in item order (ID 5 + index).
    const juce::Array<juce::File>& getMenuFiles() const noexcept { return menuFiles; }

    enum MenuItem : int
    {
        saveItem = 1,
        saveAsItem,
        deleteItem,
        defaultInstrumentItem,
        firstPresetItem
    };

    static constexpr int maximumNameLength = 28;
    static constexpr int width = 315;
    static constexpr int height = 32;

private:
    // The box, which lists the folder afresh each time its menu opens.
    struct PresetBox : juce::ComboBox
    {
        using juce::ComboBox::ComboBox;
        std::function<void()> onMenuAboutToOpen;
        void showPopup() override;
    };

    void rebuildPresetMenu();
    void presetMenuItemChosen();
    void stepWithArrow (bool forwards);
    bool loadPreset (int index);
    void savePreset();
    void savePresetAs();
    void deletePreset();
    void resetToDefaultInstrument();

    LoadedPreset& loaded() const noexcept;
    // The file name the state names ("presetfile"); empty for none.
    juce::String namedPresetFile() const;
    // The named file's position in the menu + 1; 0 when the state names
    // none or its file is not listed.
    int currentPresetNumber() const;
    // The state names a file that is not (or no longer) in the folder.
    bool namesMissingPreset() const;
    void setCurrentPresetNumber (int number);
    // After the folder was listed afresh: which file the state means, and
    // the number moved to that file's new position.
    void followLoadedPreset();
    void keepNumberAtLoadedPosition();
    // A preset of the menu (by index) is now what plays.
    void setLoadedPreset (int index);
    void selectCurrentPreset();
    void setPresetModified (bool modified);

    SkarnvelAudioProcessor* processor;
    juce::AudioProcessorValueTreeState* apvts;
    PresetsDialog* dialog;
    PresetNotes* notes;
    // Before the box, which it styles and must outlive.
    PresetsLF presetsLF;
    PresetBox presetBox { "Presets" };
    juce::String presetsFolder;
    PresetFolder folder { {} };
    int pressedArrow = 0;

    juce::Array<juce::File> menuFiles;

    // What the delete dialog asked about: the file, and the one listed just
    // before it (none for the first preset).
    juce::File pendingDeletion;
    juce::File pendingDeletionPredecessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorPresets)
};
