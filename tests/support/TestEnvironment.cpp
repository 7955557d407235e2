#include "support/TestEnvironment.h"

#include <cstdlib>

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
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("skarnvel-test-home", "", false);
        folder.createDirectory();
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
