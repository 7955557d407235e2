#pragma once

#include <juce_core/juce_core.h>

// Which preset file an instance has loaded, and whether the sound has changed
// since. The processor keeps it for the life of the instance; the preset bar,
// which comes and goes with the editor, reads and writes it.
//
// The state tree's "currentpreset" is only a position in the sorted folder,
// and the folder changes behind the instance (another instance saves, the
// user copies a file in or deletes one). The file itself is what Save, Delete
// and the arrows act on; the bar keeps "currentpreset" at the file's position
// in the list as it last read the folder.
//
// The two numbers are those the file has been known under: the one it was
// loaded or saved under, and the one the tree holds now. A host restoring a
// state it took from this instance brings back one of them; any other number
// came from elsewhere (another project, a new instance) and names its file by
// position, as it did when it was stored.
//
// Message thread only, like the bar.
struct LoadedPreset
{
    juce::File file;            // none while the default instrument is loaded
    int numberWhenLoaded = 0;
    int number = 0;
    bool modified = false;

    // The file now playing (none for the default instrument), under the
    // number the tree holds for it. The sound is the file's, or one restored
    // from elsewhere: a mark left from the sound before does not describe it.
    void follow (const juce::File& presetFile, int presetNumber)
    {
        file = presetFile;
        numberWhenLoaded = presetNumber;
        number = presetNumber;
        modified = false;
    }

    bool isKnownUnder (int presetNumber) const noexcept
    {
        return presetNumber == number || presetNumber == numberWhenLoaded;
    }
};
