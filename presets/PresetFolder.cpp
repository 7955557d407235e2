/*
 * Lists, names and renames the preset files of one folder, with PresetNames supplying the name
 * rules and PresetOrder the order. The list is read from disk again for every lookup, so an index
 * stays good only while the folder's contents do not change. With an empty folder path, listing
 * and path building give empty results and the move does nothing.
 */
#include "presets/PresetFolder.h"

#include "presets/PresetOrder.h"

PresetFolder::PresetFolder (juce::String presetsFolderPath)
    : presetsFolder (std::move (presetsFolderPath))
{
}

juce::Array<juce::File> PresetFolder::getSortedPresetList() const
{
    if (presetsFolder.isEmpty())
        return {};

    auto files = juce::File (presetsFolder).findChildFiles (juce::File::findFiles, false, PresetNames::wildcard);
    PresetOrder::sortPresetFiles (files);
    return files;
}

juce::Result PresetFolder::checkNewPreset (const juce::String& name, const juce::String& category)
{
    // The category is checked first, so its message is the one returned when both are bad.
    const auto categoryCheck = PresetNames::checkPresetCategory (category);

    if (categoryCheck.failed())
        return categoryCheck;

    return PresetNames::checkPresetName (name);
}

juce::String PresetFolder::makePresetPath (juce::String name, juce::String category) const
{
    if (presetsFolder.isEmpty() || checkNewPreset (name, category).failed())
        return {};

    // Category Bass and name Deep.Sub give Bass.Deep.Sub.kspreset. It splits back correctly at its
    // first dot because a checked category holds none.
    return pathFor (category + "." + name + PresetNames::extension);
}

juce::String PresetFolder::getPresetFile (juce::String name, int index) const
{
    if (presetsFolder.isEmpty())
        return {};

    juce::String category;
    const auto files = getSortedPresetList();

    // The clamp keeps an outdated index inside the list: with three files, 7 becomes 2 and -1
    // becomes 0.
    if (! files.isEmpty())
        category = getPresetCategory (files.getReference (juce::jlimit (0, files.size() - 1, index)).getFileName());

    const auto fileName = category + "." + name + PresetNames::extension;

    // Looser than checkNewPreset, because a file already in the folder may have ".." or control
    // characters in its name.
    if (! PresetNames::isPlainFileName (fileName))
        return {};

    return pathFor (fileName);
}

void PresetFolder::moveUncategorisedPresets() const
{
    if (presetsFolder.isEmpty())
        return;

    // The loop runs over a finished list, so renaming files does not disturb it.
    for (const auto& file : getSortedPresetList())
    {
        const auto oldName = file.getFileName();

        if (getPresetCategory (oldName).isNotEmpty())
            continue;

        const auto target = freeUncategorisedTarget (oldName);

        // On failure the framework leaves the source in place (a failed copy
        // fallback deletes only its own partial copy).
        if (target != juce::File())
            file.moveFileTo (target);
    }
}

bool PresetFolder::holds (const juce::File& file) const
{
    return presetsFolder.isNotEmpty()
        && PresetNames::isPlainFileName (file.getFileName())
        && file.getParentDirectory() == juce::File (presetsFolder);
}

// For Pad.kspreset this tries Uncategorized.Pad.kspreset, then Uncategorized.Pad (2).kspreset and
// so on up to 9999. An empty File tells moveUncategorisedPresets to leave the preset where it is.
juce::File PresetFolder::freeUncategorisedTarget (const juce::String& oldName) const
{
    const juce::String prefix = juce::String (PresetNames::uncategorisedCategory) + ".";
    const juce::File target (pathFor (prefix + oldName));

    // The framework's move deletes whatever lies under the new name; a preset
    // filed there earlier must survive, so a numbered free name is taken.
    if (! target.exists())
        return target;

    const auto stem = oldName.dropLastCharacters (PresetNames::extensionLength);

    for (int number = 2; number < 10000; ++number)
    {
        const juce::File numbered (pathFor (prefix + stem + " (" + juce::String (number) + ")" + PresetNames::extension));

        if (! numbered.exists())
            return numbered;
    }

    return {};
}

juce::String PresetFolder::pathFor (const juce::String& fileName) const
{
    return presetsFolder + juce::File::getSeparatorString() + fileName;
}
