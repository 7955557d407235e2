#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A state tree read from outside (a host's state block, a preset file) holds
// whatever text its source wrote. Before such a tree replaces the live state,
// every known value is brought back into the domain the engine relies on;
// properties and children the plug-in does not know are left as they are, and
// absent properties stay absent.
namespace StateSanitiser
{
    // Root properties of the state-property table: a value that reads as a
    // non-finite number falls back to the property's default, any other is
    // clamped to the property's range (integers are stored as integers,
    // rigidities and positions as doubles); a text longer than its most
    // characters (the notes) is cut to them. "PARAM" children whose "value"
    // is not a finite number get their parameter's default value.
    void sanitiseLoadedState (juce::ValueTree& state);
}
