#include "presets/PluginEditorPresets.h"

#include "editor/Palette.h"
#include "presets/PresetFile.h"
#include "presets/PresetLocations.h"
#include "presets/PresetNotes.h"
#include "presets/PresetsDialog.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateTreeAccess.h"

namespace
{
    // The arrows' hit areas in the bar's pixels; the box lies between them.
    constexpr int leftArrowEnd = 30;
    constexpr int rightArrowStart = 288;
    constexpr int rightArrowEnd = 314;

    bool isReadablePreset (const juce::File& file)
    {
        juce::ValueTree tree;
        return PresetFile::readPresetFile (file, tree).wasOk();
    }
}

PluginEditorPresets::PluginEditorPresets (SkarnvelAudioProcessor* processorToUse,
                                          juce::AudioProcessorValueTreeState* stateToUse,
                                          PresetsDialog* dialogToUse, PresetNotes* notesToUse)
    : processor (processorToUse), apvts (stateToUse), dialog (dialogToUse), notes (notesToUse)
{
    jassert (processor != nullptr && apvts != nullptr && dialog != nullptr && notes != nullptr);

    addAndMakeVisible (presetBox);
    presetBox.setLookAndFeel (&presetsLF);
    presetBox.setEditableText (false);
    presetBox.setJustificationType (juce::Justification::centred);
    presetBox.setWantsKeyboardFocus (false);
    presetBox.setBounds (31, 1, 255, 30);

    presetsFolder = PresetLocations::presetsFolderOf (processor->getDataFolder()).getFullPathName();
    folder = PresetFolder (presetsFolder);

    dialog->okButton.addListener (this);
    notes->textEditor.addListener (this);

    folder.moveUncategorisedPresets();
    rebuildPresetMenu();
    followLoadedPreset();
    selectCurrentPreset();

    presetBox.onChange = [this] { presetMenuItemChosen(); };
    presetBox.onMenuAboutToOpen = [this]
    {
        // Refreshing may move the number to where the loaded file stands now.
        const StateTreeAccess access (*processor);
        refreshPresetBar();
    };
}

PluginEditorPresets::~PluginEditorPresets()
{
    dialog->okButton.removeListener (this);
    notes->textEditor.removeListener (this);
    presetBox.onChange = nullptr;
    presetBox.onMenuAboutToOpen = nullptr;
    presetBox.setLookAndFeel (nullptr);
}

// ---------------------------------------------------------------------------
void PluginEditorPresets::PresetBox::showPopup()
{
    if (onMenuAboutToOpen != nullptr)
        onMenuAboutToOpen();

    juce::ComboBox::showPopup();
}

void PluginEditorPresets::refreshPresetBar()
{
    rebuildPresetMenu();
    followLoadedPreset();
    selectCurrentPreset();
}

bool PluginEditorPresets::isPresetModified() const noexcept
{
    // Only a listed file can differ from the sound: once the loaded file has
    // gone from the folder the box names no preset, unmarked.
    return loaded().modified && currentPresetNumber() > 0;
}

void PluginEditorPresets::markPresetModified()
{
    // Nothing is loaded when the number names no preset: there is no file
    // the state could differ from.
    if (currentPresetNumber() > 0)
        setPresetModified (true);
}

void PluginEditorPresets::rebuildPresetMenu()
{
    presetBox.clear (juce::dontSendNotification);
    menuFiles.clear();

    presetBox.addItem ("Save", saveItem);
    presetBox.addItem ("Save As...", saveAsItem);
    presetBox.addItem ("Delete...", deleteItem);
    presetBox.addSeparator();
    presetBox.addItem ("Default Instrument", defaultInstrumentItem);

    menuFiles = folder.getSortedPresetList();

    if (! menuFiles.isEmpty())
    {
        auto* root = presetBox.getRootMenu();
        juce::PopupMenu subMenu;
        auto subMenuCategory = PresetFolder::getPresetCategory (menuFiles.getReference (0).getFileName());
        int itemId = firstPresetItem;

        for (const auto& file : menuFiles)
        {
            const auto fileName = file.getFileName();
            const auto category = PresetFolder::getPresetCategory (fileName);

            // One sub-menu per run of a category in the sorted list, named
            // with the letter case of its first file.
            if (! category.equalsIgnoreCase (subMenuCategory))
            {
                root->addSubMenu (subMenuCategory, subMenu, true);
                subMenu = juce::PopupMenu();
                subMenuCategory = category;
            }

            subMenu.addItem (itemId++, PresetFolder::getPresetDisplayName (fileName));
        }

        root->addSubMenu (subMenuCategory, subMenu, true);
    }

    presetBox.repaint();
}

LoadedPreset& PluginEditorPresets::loaded() const noexcept
{
    return processor->loadedPreset;
}

juce::String PluginEditorPresets::namedPresetFile() const
{
    return apvts->state.getProperty (ParameterIDs::presetfile).toString();
}

int PluginEditorPresets::currentPresetNumber() const
{
    const auto fileName = namedPresetFile();

    // The listed names themselves, compared exactly: a name from a host's
    // state can only ever match an entry of the folder, and no path is built
    // from it (the framework would take a leading "~" for a home folder).
    if (fileName.isNotEmpty())
        for (int index = 0; index < menuFiles.size(); ++index)
            if (menuFiles.getReference (index).getFileName() == fileName)
                return index + 1;

    return 0;
}

bool PluginEditorPresets::namesMissingPreset() const
{
    return namedPresetFile().isNotEmpty() && currentPresetNumber() == 0;
}

void PluginEditorPresets::setCurrentPresetNumber (int number)
{
    apvts->state.setProperty (ParameterIDs::currentpreset, number, nullptr);
}

void PluginEditorPresets::followLoadedPreset()
{
    const int number = (int) apvts->state.getProperty (ParameterIDs::currentpreset);

    // A state from an earlier build holds only the number: it names its file
    // by position, as it did when it was stored, and from now on by name.
    if (namedPresetFile().isEmpty() && number >= 1 && number <= menuFiles.size())
        apvts->state.setProperty (ParameterIDs::presetfile, menuFiles[number - 1].getFileName(), nullptr);

    loaded().follow (namedPresetFile());
    keepNumberAtLoadedPosition();
}

void PluginEditorPresets::keepNumberAtLoadedPosition()
{
    const int position = currentPresetNumber();

    // Nothing loaded, or its file has gone: the number stays as stored. It
    // names no preset for this bar, so nothing is saved over the file that
    // now stands at that position.
    if (position == 0)
        return;

    // A host saving the state now stores the position a new instance will
    // find the file at.
    if ((int) apvts->state.getProperty (ParameterIDs::currentpreset) != position)
        setCurrentPresetNumber (position);
}

void PluginEditorPresets::setLoadedPreset (int index)
{
    const auto fileName = menuFiles[index].getFileName();

    // A sound just loaded or saved is the file's: no mark from before.
    loaded() = LoadedPreset { fileName, false };

    // Named before the tree hears the number, which makes the editor refresh.
    apvts->state.setProperty (ParameterIDs::presetfile, fileName, nullptr);
    setCurrentPresetNumber (index + 1);
}

void PluginEditorPresets::selectCurrentPreset()
{
    // A file that has gone is not shown as the default instrument: nothing
    // is selected, so that nothing claims to be loaded.
    const int id = namesMissingPreset() ? 0 : currentPresetNumber() + defaultInstrumentItem;
    presetBox.setSelectedId (id, juce::dontSendNotification);
}

void PluginEditorPresets::setPresetModified (bool modified)
{
    loaded().modified = modified;
    repaint (presetBox.getBounds());
}

// ---------------------------------------------------------------------------
void PluginEditorPresets::presetMenuItemChosen()
{
    // A load, a save or the default instrument is one operation on the tree:
    // a host save sees it whole or not at all.
    const StateTreeAccess access (*processor);

    // While the audio fades for a rebuild the state must not be replaced
    // again; the box goes on showing the choice.
    if (processor->isFading())
        return;

    const int current = currentPresetNumber();
    const int id = presetBox.getSelectedId();

    switch (id)
    {
        case 0:
            return;

        case saveItem:
            selectCurrentPreset();
            if (current > 0)
                savePreset();
            // Its file has gone: nothing is written over another, a new
            // name is asked for.
            else if (namesMissingPreset())
                dialog->show (true, "Save Preset As");
            return;

        case saveAsItem:
            selectCurrentPreset();
            dialog->show (true, "Save Preset As");
            return;

        case deleteItem:
            selectCurrentPreset();
            if (current == 0)
                return;

            pendingDeletion = menuFiles[current - 1];
            pendingDeletionPredecessor = current > 1 ? menuFiles[current - 2] : juce::File();
            dialog->show (false, "Delete: " + presetBox.getText() + " ?");
            return;

        case defaultInstrumentItem:
            resetToDefaultInstrument();
            return;

        default:
            if (loadPreset (id - firstPresetItem))
                setPresetModified (false);
            return;
    }
}

bool PluginEditorPresets::loadPreset (int index)
{
    index = juce::jmax (0, index);
    juce::ValueTree tree;

    // A file that cannot be read changes nothing, the sound included: it is
    // read before the audio thread is asked to fade.
    if (index >= menuFiles.size() || PresetFile::readPresetFile (menuFiles[index], tree).failed())
    {
        selectCurrentPreset();
        return false;
    }

    processor->setStateChangeInProgress (true);

    // Loading a preset never changes the MPE mode.
    const int mpeMode = (int) apvts->state.getProperty (ParameterIDs::mpemode);
    PresetFile::replaceState (*apvts, tree);
    apvts->state.setProperty (ParameterIDs::mpemode, mpeMode, nullptr);
    setLoadedPreset (index);
    notes->setText (apvts->state.getProperty (ParameterIDs::presetnotes).toString());

    processor->setStateChangeInProgress (false);
    selectCurrentPreset();
    return true;
}

void PluginEditorPresets::resetToDefaultInstrument()
{
    presetBox.setSelectedId (defaultInstrumentItem, juce::dontSendNotification);

    // Forgotten first: the default values written next mark nothing.
    loaded().follow ({});

    processor->loadDefaultInstrument();
    // Its notes, which a Save As would file with a new preset.
    notes->setText (apvts->state.getProperty (ParameterIDs::presetnotes).toString());
    setPresetModified (false);
}

void PluginEditorPresets::savePreset()
{
    const auto result = PresetFile::writePresetFile (*apvts, notes->textEditor.getText(),
                                                     menuFiles[currentPresetNumber() - 1], folder);

    // Writing the notes into the state marked the preset; a failed write
    // leaves it marked, since the file still differs.
    if (result.wasOk())
        setPresetModified (false);
    else
        dialog->refuse (result.getErrorMessage());
}

void PluginEditorPresets::savePresetAs()
{
    auto name = dialog->nameEditor.getText();
    const auto category = dialog->categoryBox.getText();

    if (name.trim().isEmpty())
    {
        dialog->refuse ("A preset needs a name.");
        return;
    }

    if (name.length() > maximumNameLength)
        name = name.substring (0, maximumNameLength);

    const auto path = folder.makePresetPath (name, category);

    if (path.isEmpty())
    {
        const auto check = PresetFolder::checkNewPreset (name, category);
        dialog->refuse (check.failed() ? check.getErrorMessage() : juce::String ("The preset cannot be saved there."));
        return;
    }

    const juce::File target (path);
    const auto result = PresetFile::writePresetFile (*apvts, notes->textEditor.getText(), target, folder);

    if (result.failed())
    {
        dialog->refuse (result.getErrorMessage());
        return;
    }

    rebuildPresetMenu();

    // The written file itself first: where names differ only in letter case
    // (Linux) another preset may match the name and category ignoring case.
    // Where the file system ignores case the file may keep an older spelling,
    // which the second search finds.
    int index = menuFiles.indexOf (target);

    for (int i = 0; index < 0 && i < menuFiles.size(); ++i)
    {
        const auto fileName = menuFiles.getReference (i).getFileName();

        if (PresetFolder::getPresetDisplayName (fileName).equalsIgnoreCase (name)
            && PresetFolder::getPresetCategory (fileName).equalsIgnoreCase (category))
            index = i;
    }

    if (index >= 0)
        setLoadedPreset (index);
    else
        keepNumberAtLoadedPosition();

    selectCurrentPreset();
    setPresetModified (false);
}

void PluginEditorPresets::deletePreset()
{
    const auto target = std::exchange (pendingDeletion, juce::File());
    const auto predecessor = std::exchange (pendingDeletionPredecessor, juce::File());

    if (target == juce::File())
        return;

    // A file that could not be deleted stays the current preset, and Ok
    // may try again.
    if (! target.deleteFile() && target.exists())
    {
        pendingDeletion = target;
        pendingDeletionPredecessor = predecessor;
        dialog->refuse ("The preset file could not be deleted.");
        return;
    }

    rebuildPresetMenu();

    // The preset that stood just before the deleted one, wherever it stands
    // now; the default instrument when there was none, or it cannot be loaded.
    const int index = predecessor == juce::File() ? -1 : menuFiles.indexOf (predecessor);

    if (index < 0 || ! loadPreset (index))
        resetToDefaultInstrument();

    setPresetModified (false);
}

// ---------------------------------------------------------------------------
void PluginEditorPresets::buttonClicked (juce::Button*)
{
    // A notice asks nothing: Ok only closes it.
    if (dialog->isNotice())
        return;

    const StateTreeAccess access (*processor);

    if (dialog->saveMode)
        savePresetAs();
    else
        deletePreset();
}

void PluginEditorPresets::textEditorTextChanged (juce::TextEditor&)
{
    if (currentPresetNumber() > 0)
        setPresetModified (true);
}

void PluginEditorPresets::mouseDown (const juce::MouseEvent& event)
{
    if (processor->isFading())
        return;

    const int x = (int) event.position.x;

    if (x < leftArrowEnd)
        stepWithArrow (false);
    else if (x >= rightArrowStart && x <= rightArrowEnd)
        stepWithArrow (true);
}

void PluginEditorPresets::stepWithArrow (bool forwards)
{
    // The folder as it is now, from the preset loaded now.
    const StateTreeAccess access (*processor);
    refreshPresetBar();
    const int current = currentPresetNumber();

    // The next file that can be read; stepping back past the first preset
    // reaches the default instrument. The arrows only pick a menu item: the
    // choice arrives asynchronously and loads it.
    int target = 0;

    if (forwards)
    {
        for (int index = current; target == 0 && index < menuFiles.size(); ++index)
            if (isReadablePreset (menuFiles.getReference (index)))
                target = firstPresetItem + index;
    }
    else if (current > 0)
    {
        for (int index = current - 2; target == 0 && index >= 0; --index)
            if (isReadablePreset (menuFiles.getReference (index)))
                target = firstPresetItem + index;

        if (target == 0)
            target = defaultInstrumentItem;
    }

    if (target == 0)
        return;

    presetBox.setSelectedId (target, juce::sendNotificationAsync);
    pressedArrow = forwards ? 2 : 1;
    repaint();
}

void PluginEditorPresets::mouseUp (const juce::MouseEvent&)
{
    pressedArrow = 0;
    repaint();
}

void PluginEditorPresets::paint (juce::Graphics& g)
{
    g.fillAll (palettePanel);

    g.setColour (paletteDark);
    g.fillRoundedRectangle (1.0f, 1.0f, 313.0f, 30.0f, 8.0f);

    juce::Path leftArrow, rightArrow;
    leftArrow.addTriangle (11.0f, 16.0f, 21.0f, 11.0f, 21.0f, 21.0f);
    rightArrow.addTriangle (306.0f, 16.0f, 296.0f, 11.0f, 296.0f, 21.0f);

    g.setColour (pressedArrow == 1 ? PaletteColours::dimmed (paletteText) : paletteText);
    g.fillPath (leftArrow);
    g.setColour (pressedArrow == 2 ? PaletteColours::dimmed (paletteText) : paletteText);
    g.fillPath (rightArrow);

    if (isPresetModified())
    {
        g.setColour (juce::Colour (255, 165, 0));
        g.fillEllipse (270.0f, 13.5f, 5.0f, 5.0f);
    }
}
