#include "processor/SkarnvelAudioProcessor.h"

#include "presets/PresetNames.h"
#include "presets/PresetLocations.h"

bool SkarnvelAudioProcessor::findPresetsFolder()
{
    const auto data = PresetLocations::dataFolder();
    const auto presets = PresetLocations::presetsFolderOf (data.getFullPathName());

    // A folder that cannot be created is not reported: the listing below then
    // finds nothing and the preset bar offers only its fixed items.
    presets.createDirectory();
    dataFolder = data.getFullPathName();

    if (dataFolder.isEmpty())
        return false;

    // A file named only ".kspreset" is no preset: the folder counts as empty.
    for (const auto& file : presets.findChildFiles (juce::File::findFiles, false, PresetNames::wildcard))
        if (file.getFileName().length() > PresetNames::extensionLength)
            return true;

    return false;
}

void SkarnvelAudioProcessor::installFactoryPresets()
{
    const auto factory = PresetLocations::factoryFolder();
    const auto presets = PresetLocations::presetsFolderOf (dataFolder);

    // Copies stop at the first failure and keep what was copied; nothing is
    // reported, the folder is simply searched again by the next instance.
    if (factory.isDirectory() && presets != juce::File())
        factory.copyDirectoryTo (presets);
}
