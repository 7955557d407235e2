/*
 * Splits preset file names into category and shown name, and checks the text from which new file
 * names are made. Both splitting functions cut nine characters from the end without looking at
 * them, so callers must pass names that carry the extension.
 */
#include "presets/PresetNames.h"

namespace PresetNames
{
    namespace
    {
        bool holdsSeparator (const juce::String& text)
        {
            return text.containsChar ('/') || text.containsChar ('\\');
        }

        bool holdsSeparatorOrControl (const juce::String& text)
        {
            for (auto character : text)
                if (character < 0x20 || character == 0x7f)
                    return true;

            return holdsSeparator (text);
        }
    }

    juce::String getPresetCategory (juce::String fileName)
    {
        const auto stem = fileName.dropLastCharacters (extensionLength);

        // Without this test upToFirstOccurrenceOf would return the whole stem, and Pad.kspreset
        // would get the category Pad.
        if (! stem.containsChar ('.'))
            return {};

        return stem.upToFirstOccurrenceOf (".", false, false);
    }

    juce::String getPresetDisplayName (juce::String fileName)
    {
        if (! fileName.containsChar ('.'))
            return {};

        // Bass.Deep.Sub.kspreset gives Deep.Sub. In Pad.kspreset only the eight characters
        // kspreset follow the dot, so dropping nine leaves an empty name.
        return fileName.fromFirstOccurrenceOf (".", false, false).dropLastCharacters (extensionLength);
    }

    juce::Result checkPresetName (const juce::String& name)
    {
        if (holdsSeparatorOrControl (name))
            return juce::Result::fail ("A preset name cannot hold \"/\", \"\\\" or control characters.");

        if (name.contains (".."))
            return juce::Result::fail ("A preset name cannot hold \"..\".");

        return juce::Result::ok();
    }

    juce::Result checkPresetCategory (const juce::String& category)
    {
        if (category.isEmpty())
            return juce::Result::fail ("A preset needs a category.");

        if (holdsSeparatorOrControl (category) || category.containsChar ('.'))
            return juce::Result::fail ("A category cannot hold \".\", \"/\", \"\\\" or control characters.");

        return juce::Result::ok();
    }

    bool isPlainFileName (const juce::String& fileName)
    {
        // A name such as A..B passes, since dots without a separator cannot lead to another
        // folder. The backslash is refused on every platform.
        return fileName.isNotEmpty() && fileName != "." && fileName != ".."
            && ! holdsSeparator (fileName);
    }
}
