#include <cstdlib>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/FrameworkAssertions.h"
#include "support/TestEnvironment.h"

// Every plug-in test runs with the framework initialised on this thread (it is
// the message thread) and with HOME in a temporary folder, so that nothing a
// test does can touch the real user's presets. A framework assertion fails the
// test during which it fires, and the whole run when it fires outside a test.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    TestEnvironment::isolateHomeFolder();
    FrameworkAssertions::installTrap();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    if (FrameworkAssertions::countOutsideTests() > 0)
        result = 1;

    FrameworkAssertions::removeTrap();
    TestEnvironment::removeHomeFolder();
    return result;
}
