#include <cstdlib>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"

// Every plug-in test runs with the framework initialised on this thread (it is
// the message thread) and with HOME in a temporary folder, so that nothing a
// test does can touch the real user's presets.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    TestEnvironment::isolateHomeFolder();
    juce::ScopedJuceInitialiser_GUI framework;
    const int result = RUN_ALL_TESTS();
    TestEnvironment::removeHomeFolder();
    return result;
}
