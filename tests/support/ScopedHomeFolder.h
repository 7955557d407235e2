#pragma once

#include <juce_core/juce_core.h>

// Points HOME (and with it the user's application data folder) at a fresh,
// empty folder for the life of the object, then restores the previous HOME
// and deletes the folder. Lets a test start from a user who has no presets.
class ScopedHomeFolder
{
public:
    ScopedHomeFolder();
    ~ScopedHomeFolder();

    juce::File folder() const { return home; }

    // ~/.config/Korvane Sonics/Skarnvel Vonde/Presets under this home.
    juce::File presetsFolder() const;

private:
    juce::String previousHome;
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (ScopedHomeFolder)
};
