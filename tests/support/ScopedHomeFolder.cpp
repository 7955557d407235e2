/*
 * Swaps the process's HOME for a new empty folder and back again. The old value is read in the
 * initialiser list, before the constructor body overwrites it.
 */
#include "support/ScopedHomeFolder.h"

#include "support/TemporaryFolder.h"

#include <cstdlib>

ScopedHomeFolder::ScopedHomeFolder()
    : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
      home (TemporaryFolder::uniqueLocation ("skarnvel-test-user"))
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
