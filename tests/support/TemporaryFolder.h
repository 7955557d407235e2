#pragma once

#include <juce_core/juce_core.h>

// A fresh folder in the system's temporary folder, deleted with the object.
// Its name carries the process id and a random part, so test processes run
// side by side (ctest -j) never share one.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix);
    ~TemporaryFolder();

    const juce::File& folder() const { return location; }

    // A name for a new folder that no other test process can pick.
    static juce::File uniqueLocation (const juce::String& prefix);

private:
    juce::File location;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
