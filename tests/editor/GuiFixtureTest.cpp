/*
 * Tests the GUI test helpers themselves, since the editor tests rely on them: the assertion
 * counter, the mouse driver, the timer access and the snapshots. Small components record the
 * events or ticks they receive, or paint known colours, and the tests compare these with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "support/FrameworkAssertions.h"
#include "support/GuiFixture.h"

namespace
{
    // A parent with two children, the upper one hidden, to check where the
    // mouse driver delivers events.
    struct Recorder : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override { downs.push_back (e.position); }
        void mouseDrag (const juce::MouseEvent& e) override { drags.push_back (e.position); dragged = e.mouseWasDraggedSinceMouseDown(); }
        void mouseUp (const juce::MouseEvent& e) override { ups.push_back (e.position); }

        std::vector<juce::Point<float>> downs, drags, ups;
        bool dragged = false;
    };

    // The timer base is private, so code outside cannot simply convert this to a juce::Timer; the
    // helpers have to reach it from the component.
    struct TimedThing : juce::Component, private juce::Timer
    {
        void start() { startTimer (40); }
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    };
}

TEST (FrameworkAssertions, AFailedFrameworkAssertionIsCaught)
{
    if (! FrameworkAssertions::areCompiledIn())
        GTEST_SKIP() << "framework assertions are compiled out of this build";

    // Has to exist before the empty identifier is built, or that assertion would not be counted
    // here.
    FrameworkAssertions::Expected expected;
    // An identifier may not be empty: the framework asserts.
    const juce::Identifier empty { juce::String() };
    EXPECT_EQ (expected.count(), 1);
}

TEST (GuiMouse, PressGoesToTheVisibleChildUnderThePointerAndDragsFollowIt)
{
    Recorder parent, child, hidden;
    parent.setBounds (0, 0, 100, 100);
    parent.addAndMakeVisible (child);
    child.setBounds (10, 20, 30, 30);
    // Added last, this child lies in front and covers the whole parent, so only its being hidden
    // lets the press through.
    parent.addChildComponent (hidden);
    hidden.setBounds (0, 0, 100, 100);

    GuiTest::Mouse mouse (parent);
    // Positions are the parent's, but the child records its own: less its origin (10, 20), the
    // press at (15, 25) becomes (5, 5) and the drag to (70, 80) becomes (60, 60). That is outside
    // its 30 by 30 area, yet the child still receives it.
    mouse.dragThrough ({ { 15.0f, 25.0f }, { 70.0f, 80.0f } });

    ASSERT_EQ (child.downs.size(), 1u);
    EXPECT_EQ (child.downs[0], juce::Point<float> (5.0f, 5.0f));
    ASSERT_EQ (child.drags.size(), 1u);
    EXPECT_EQ (child.drags[0], juce::Point<float> (60.0f, 60.0f));
    EXPECT_TRUE (child.dragged);
    EXPECT_EQ (child.ups.size(), 1u);
    EXPECT_TRUE (parent.downs.empty());
    EXPECT_TRUE (hidden.downs.empty());

    // The child spans 10 to 40 across and 20 to 50 down, so this point falls to the parent.
    mouse.click ({ 90.0f, 5.0f });
    EXPECT_EQ (parent.downs.size(), 1u);
}

TEST (GuiTimers, CallbacksRunByHandEvenThroughAPrivateBase)
{
    TimedThing thing;
    EXPECT_FALSE (GuiTest::isTimerRunning (thing));
    thing.start();
    EXPECT_TRUE (GuiTest::isTimerRunning (thing));
    EXPECT_EQ (GuiTest::timerInterval (thing), 40);
    // Exactly three ticks are expected because no message loop runs here to add the timer's own.
    GuiTest::fireTimer (thing, 3);
    EXPECT_EQ (thing.ticks, 3);
}

TEST (GuiSnapshot, PaintsSolidFillsExactly)
{
    struct Filled : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff123456));
            g.setColour (juce::Colour (0x80ffffff));
            g.fillRect (10, 10, 10, 10);
        }
    } filled;
    filled.setBounds (0, 0, 40, 30);

    const auto image = GuiTest::snapshot (filled);
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_TRUE (GuiTest::pixelIs (image, 2, 2, juce::Colour (0xff123456)));
    // The half-transparent white is blended over the background, and the final 1 leaves room for
    // rounding.
    EXPECT_TRUE (GuiTest::pixelIs (image, 15, 15, GuiTest::composite (juce::Colour (0xff123456), juce::Colour (0x80ffffff)), 1));
    // Searching for the colour actually painted keeps rounding out of this check, which is about
    // the square's exact edges.
    EXPECT_EQ (GuiTest::boundsOfColour (image, GuiTest::pixel (image, 15, 15)), juce::Rectangle<int> (10, 10, 10, 10));
}
