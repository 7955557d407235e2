#pragma once

#include <juce_core/juce_core.h>

// The order of the preset list, on every platform: natural order ignoring
// case. Runs of digits compare by their numeric value ("Pad 2" before
// "Pad 10"), letters compare without regard to case, and punctuation sorts
// before letters and digits. It is a strict weak order for any input, so
// sorting names taken from the disk is always well defined; names that differ
// only in letter case or leading zeros are put in a fixed order too.
namespace PresetOrder
{
    // Negative when a comes first, positive when b does, 0 only for equal text.
    int comparePresetNames (const juce::String& a, const juce::String& b);

    // Sorts files of one folder by their file names.
    void sortPresetFiles (juce::Array<juce::File>& files);
}
