#pragma once

#include <atomic>

// The plug-in is built with the framework's assertions kept in optimised
// builds (JUCE_LOG_ASSERTIONS, CMake option SKARNVEL_JUCE_ASSERTIONS), which
// report each failed assertion through the framework's logger. The test
// program installs a logger that turns every such report into a failure of
// the test that is running, on whichever thread the assertion fired.
namespace FrameworkAssertions
{
    // True when the framework reports its assertions through its logger.
    bool areCompiledIn();

    void installTrap();
    void removeTrap();

    // Assertions reported outside any test (during start-up or shutdown),
    // which the test program turns into a failing exit code.
    int countOutsideTests();

    // While one of these exists, assertions are counted instead of failing
    // the test: for a test that provokes one on purpose.
    class Expected
    {
    public:
        Expected();
        ~Expected();
        int count() const;

    private:
        int countAtStart;
    };
}
