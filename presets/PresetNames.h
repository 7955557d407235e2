#pragma once

#include <juce_core/juce_core.h>

// A preset's category and name are coded into its file name:
// <category>.<name>.kspreset. The category is the text before the first dot;
// the name is everything between that dot and the extension and may itself
// hold dots.
namespace PresetNames
{
    inline constexpr const char* extension = ".kspreset";
    inline constexpr int extensionLength = 9;
    inline constexpr const char* wildcard = "*.kspreset";
    inline constexpr const char* uncategorisedCategory = "Uncategorized";

    // The category of a file name (no folder), or an empty string when the
    // name has none. The last nine characters are dropped unseen.
    juce::String getPresetCategory (juce::String fileName);

    // The name shown in the preset menu: the text after the first dot without
    // its last nine characters; empty when the file name holds no dot.
    juce::String getPresetDisplayName (juce::String fileName);

    // A name typed for a new preset must not reach outside the presets
    // folder: no path separator of any platform, no "..", no control
    // character (a NUL cannot travel inside a juce::String at all).
    juce::Result checkPresetName (const juce::String& name);

    // A category must be one plain word of the file name: besides the name's
    // rules it must not be empty and must not hold a dot, which would move
    // the boundary between category and name.
    juce::Result checkPresetCategory (const juce::String& category);

    // True when fileName is a single, ordinary entry of a folder: not empty,
    // not "." or "..", no separator. Control characters are allowed: a file
    // copied into the folder may hold one, and it is still that folder's.
    bool isPlainFileName (const juce::String& fileName);
}
