#pragma once

#include <juce_core/juce_core.h>

// Whether the sound has changed since the loaded preset was loaded or saved,
// and which preset file that mark belongs to. The processor keeps it for the
// life of the instance; the preset bar, which comes and goes with the editor,
// reads and writes it.
//
// Which file is loaded is the state's own business ("presetfile", beside its
// position "currentpreset"), so that a host restoring a state, or pasting one
// from another instance, brings the file back with the sound. The mark is not
// in the state: it describes this instance's sound against the file it last
// followed, and is dropped as soon as the state names another file.
//
// Message thread only, like the bar.
struct LoadedPreset
{
    juce::String fileName;      // empty while no file is followed
    bool modified = false;

    // The state now names this file (empty for none). A mark left from the
    // sound before does not describe a sound restored from elsewhere.
    void follow (const juce::String& presetFileName)
    {
        if (presetFileName == fileName)
            return;

        fileName = presetFileName;
        modified = false;
    }
};
