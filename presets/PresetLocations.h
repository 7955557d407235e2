#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files. The data folder lies in the user's
// application data folder (~/.config on Linux); the presets live in its
// "Presets" child. The factory presets travel inside the plug-in bundle, in
// Contents/Resources/Presets, so a bundle copied into a VST3 folder brings them.
namespace PresetLocations
{
    inline constexpr const char* makerFolderName = "Korvane Sonics";
    inline constexpr const char* pluginFolderName = "Skarnvel Vonde";
    inline constexpr const char* presetsFolderName = "Presets";

    // <application data>/Korvane Sonics/Skarnvel Vonde, read afresh on every call.
    juce::File dataFolder();
    juce::File presetsFolderOf (const juce::String& dataFolderPath);

    // The factory folder of a bundle whose binary is the given file
    // (<bundle>/Contents/<architecture>/<binary>); a non-existent File when
    // the binary does not sit in a bundle's Contents.
    juce::File factoryFolderForBinary (const juce::File& binary);

    // The factory folder of the running plug-in: the binary that holds this
    // code, unless a test has pointed it elsewhere.
    juce::File factoryFolder();

    // For tests only: makes factoryFolder() return the given folder; an empty
    // File restores the bundle's own folder. Set it before constructing
    // processors, on the thread that constructs them.
    void setFactoryFolderOverride (const juce::File& folder);
}
