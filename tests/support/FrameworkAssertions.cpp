/*
 * Turns the framework's logged assertion reports into test results. Each message is printed first;
 * a report is then counted as expected while an Expected object lives, counted as outside when no
 * test is running, or else added as a failure. The counters are atomic because reports can come
 * from several threads.
 */
#include "support/FrameworkAssertions.h"

#include <iostream>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace FrameworkAssertions
{
    namespace
    {
        std::atomic<int> expectedScopes { 0 };
        std::atomic<int> expectedCount { 0 };
        std::atomic<int> outsideTests { 0 };

        bool isAssertionReport (const juce::String& message)
        {
            return message.startsWith ("JUCE Assertion failure");
        }

        class TrapLogger final : public juce::Logger
        {
        protected:
            void logMessage (const juce::String& message) override
            {
                std::cerr << message << std::endl;

                if (! isAssertionReport (message))
                    return;

                if (expectedScopes.load() > 0)
                {
                    ++expectedCount;
                    return;
                }

                if (testing::UnitTest::GetInstance()->current_test_info() == nullptr)
                {
                    ++outsideTests;
                    return;
                }

                ADD_FAILURE() << "framework assertion: " << message;
            }
        };

        TrapLogger& trapLogger()
        {
            static TrapLogger logger;
            return logger;
        }
    }

    bool areCompiledIn()
    {
       #if JUCE_LOG_ASSERTIONS
        return true;
       #else
        return false;
       #endif
    }

    // The logger is registered by pointer and stays owned by trapLogger().
    void installTrap() { juce::Logger::setCurrentLogger (&trapLogger()); }
    void removeTrap() { juce::Logger::setCurrentLogger (nullptr); }
    int countOutsideTests() { return outsideTests.load(); }

    // The count is read before the scope opens, and count() returns the difference: with 3 reports
    // counted earlier and 2 since, it gives 2.
    Expected::Expected() : countAtStart (expectedCount.load()) { ++expectedScopes; }
    Expected::~Expected() { --expectedScopes; }
    int Expected::count() const { return expectedCount.load() - countAtStart; }
}
