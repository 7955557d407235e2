#pragma once

#include <juce_core/juce_core.h>

#include "presets/PresetNames.h"

// The user's flat folder of preset files, seen through its path: building
// and taking apart file names, listing the presets in their fixed order, and
// filing presets without a category. Nothing is cached: every call looks at
// the folder as it is now, so preset numbers follow its current contents.
// The preset bar holds one of these for its presetsFolder.
class PresetFolder
{
public:
    explicit PresetFolder (juce::String presetsFolderPath);

    const juce::String& getPath() const noexcept { return presetsFolder; }

    // Every file (no folder) directly inside the folder whose name matches
    // "*.kspreset", in natural order ignoring case. A preset's index is its
    // position here; "currentpreset" holds index + 1.
    juce::Array<juce::File> getSortedPresetList() const;

    // Why a typed name and category cannot make a preset file, for the caller
    // to show; ok when they can.
    static juce::Result checkNewPreset (const juce::String& name, const juce::String& category);

    // <folder>/<category>.<name>.kspreset, or an empty string when
    // checkNewPreset refuses the name or the category.
    juce::String makePresetPath (juce::String name, juce::String category) const;

    // The file of a listed preset from its shown name and its index: the
    // category is taken from the list entry at index, clamped to the list
    // (empty for an empty list). Empty when there is no folder or the name
    // would not give a plain file of this folder.
    juce::String getPresetFile (juce::String name, int index) const;

    static juce::String getPresetCategory (juce::String fileName) { return PresetNames::getPresetCategory (fileName); }
    static juce::String getPresetDisplayName (juce::String fileName) { return PresetNames::getPresetDisplayName (fileName); }

    // Renames every listed file without a category to
    // "Uncategorized." + its old name. An existing file of that name is never
    // replaced: a free name ("... (2).kspreset") is taken instead. A file
    // whose move fails stays where it was.
    void moveUncategorisedPresets() const;

    // True when file lies directly in this folder under a plain name.
    bool holds (const juce::File& file) const;

private:
    juce::String pathFor (const juce::String& fileName) const;
    juce::File freeUncategorisedTarget (const juce::String& oldName) const;

    juce::String presetsFolder;
};
