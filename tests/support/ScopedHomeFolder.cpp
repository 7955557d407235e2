#include "support/ScopedHomeFolder.h"

#include <cstdlib>

ScopedHomeFolder::ScopedHomeFolder()
    : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
      home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile ("skarnvel-test-user", "", false))
{
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedHomeFolder::~ScopedHomeFolder()
{
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

juce::File ScopedHomeFolder::presetsFolder() const
{
    return home.getChildFile (".config/Korvane Sonics/Skarnvel Vonde/Presets");
}
