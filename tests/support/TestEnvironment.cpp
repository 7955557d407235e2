/*
 * Gives the test process its own home folder, held in one static that isolateHomeFolder fills and
 * the other functions read.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>

#include "support/TemporaryFolder.h"

namespace TestEnvironment
{
    namespace
    {
        juce::File& homeStorage()
        {
            static juce::File folder;
            return folder;
        }
    }

    void isolateHomeFolder()
    {
        // Test processes run side by side under ctest; each needs its own home.
        auto folder = TemporaryFolder::uniqueLocation ("skarnvel-test-home");
        folder.createDirectory();
        // Kept apart from HOME, so that removeHomeFolder deletes this folder even if HOME has
        // changed since.
        homeStorage() = folder;
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    void removeHomeFolder()
    {
        if (homeStorage().isDirectory())
            homeStorage().deleteRecursively();
    }

    juce::File homeFolder() { return homeStorage(); }

    juce::File builtBundle() { return juce::File (SKARNVEL_VST3_BUNDLE); }
}
