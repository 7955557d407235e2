/*
 * Ties a folder's creation and deletion to an object's life, under a name built to be unique.
 */
#include "support/TemporaryFolder.h"

#include <unistd.h>

juce::File TemporaryFolder::uniqueLocation (const juce::String& prefix)
{
    const auto name = prefix + "-" + juce::String ((int) ::getpid()) + "-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    // Only picks a name; the folder exists once the caller creates it.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, "", false);
}

TemporaryFolder::TemporaryFolder (const juce::String& prefix)
    : location (uniqueLocation (prefix))
{
    location.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    location.deleteRecursively();
}
