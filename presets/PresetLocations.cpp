/*
 * Works out the data, preset and factory folders as paths alone, without creating them or checking
 * that they exist. A factory folder set through the override wins over the one derived from the
 * running binary.
 */
#include "presets/PresetLocations.h"

namespace PresetLocations
{
    namespace
    {
        // Returns a reference to a static built on first use, so the setter and factoryFolder()
        // work on the same object.
        juce::File& factoryFolderOverride()
        {
            static juce::File folder;
            return folder;
        }
    }

    juce::File dataFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile (makerFolderName)
                   .getChildFile (pluginFolderName);
    }

    juce::File presetsFolderOf (const juce::String& dataFolderPath)
    {
        if (dataFolderPath.isEmpty())
            return {};

        return juce::File (dataFolderPath).getChildFile (presetsFolderName);
    }

    juce::File factoryFolderForBinary (const juce::File& binary)
    {
        // For X.vst3/Contents/x86_64-linux/X.so the two steps up reach Contents, and the result is
        // X.vst3/Contents/Resources/Presets.
        const auto contents = binary.getParentDirectory().getParentDirectory();

        if (binary == juce::File() || contents.getFileName() != "Contents")
            return {};

        return contents.getChildFile ("Resources").getChildFile (presetsFolderName);
    }

    juce::File factoryFolder()
    {
        if (factoryFolderOverride() != juce::File())
            return factoryFolderOverride();

        // Inside a plug-in the framework resolves this to the loaded library
        // (the .so in the bundle), not to the host's executable.
        return factoryFolderForBinary (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    }

    void setFactoryFolderOverride (const juce::File& folder)
    {
        factoryFolderOverride() = folder;
    }
}
