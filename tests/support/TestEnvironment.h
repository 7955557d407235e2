#pragma once

#include <juce_core/juce_core.h>

namespace TestEnvironment
{
    // Points HOME (and so the user's application data folder) at a fresh
    // temporary folder for the life of the test process.
    void isolateHomeFolder();
    void removeHomeFolder();
    juce::File homeFolder();

    // The built VST3 bundle that the host tests load.
    juce::File builtBundle();
}
