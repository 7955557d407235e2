/*
 * Drives a simulated mouse over a 400 by 200 EQ view and checks which parameters change, by how
 * much, and that gestures open and close in pairs. A press picks one of three bands by x and opens
 * a gesture on that band's frequency and gain; drags then write both from the mouse position until
 * the release. Coordinate 2 * band is a band's x and 2 * band + 1 its y, and the same number
 * indexes points, parameters and spies. Spies record only what happens after they are created, so
 * they are set up before the mouse moves being counted.
 */
#include <gtest/gtest.h>

#include "editor/RW4_EQView.h"
#include "support/GuiFixture.h"

namespace
{
    namespace ids = ParameterIDs;
    using Kind = GuiTest::ParameterSpy::Kind;

    // Googletest builds a new fixture for each TEST_F, so no held band or switched-off EQ carries
    // over from one test to the next.
    class EQViewTest : public GuiTest::GuiFixture
    {
    protected:
        EQViewTest() { view.setBounds (0, 0, 400, 200); }

        // Gives the value in the parameter's own units, Hz or dB, not in the normalised 0 to 1
        // form.
        float value (ids::Param p) { return apvts.getRawParameterValue (ids::id (p))->load(); }

        // Spies on the six EQ parameters, in coordinate order.
        std::vector<std::unique_ptr<GuiTest::ParameterSpy>> spyOnAll()
        {
            std::vector<std::unique_ptr<GuiTest::ParameterSpy>> spies;

            // Spy number c listens to coordinate c; the tests rely on this when they index the
            // result with constants such as lowX.
            for (int c = 0; c < RW4_EQView::numCoordinates; ++c)
                spies.push_back (std::make_unique<GuiTest::ParameterSpy> (parameter (RW4_EQView::parameterForCoordinate (c))));

            return spies;
        }

        RW4_EQView view { apvts };
        // Declared after view, so it is built from the finished view and destroyed before it.
        GuiTest::Mouse mouse { view };
    };

    // Counts events of every kind, so a total of 0 rules out gesture starts and ends as well as
    // value changes.
    int totalEvents (const std::vector<std::unique_ptr<GuiTest::ParameterSpy>>& spies)
    {
        size_t total = 0;

        for (auto& spy : spies)
            total += spy->events.size();

        return (int) total;
    }
}

TEST_F (EQViewTest, APressTakesTheBandByXAlone)
{
    struct Case
    {
        float x;
        int band;
    };

    // Both borders belong to the middle band: 121.9 is low but 122.0 is mid, and 270.0 is still
    // mid while 270.1 is high.
    const Case cases[] {
        { 0.0f, RW4_EQView::lowBand },    { 121.9f, RW4_EQView::lowBand },  { 122.0f, RW4_EQView::midBand },
        { 200.0f, RW4_EQView::midBand },  { 270.0f, RW4_EQView::midBand },  { 270.1f, RW4_EQView::highBand },
        { 399.0f, RW4_EQView::highBand },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // New spies for each case, so the counts start at zero.
        auto spies = spyOnAll();

        mouse.down ({ c.x, 100.0f });
        EXPECT_EQ (view.getSelectedBand(), c.band);

        // Both of the band's parameters, and only they, are in a gesture.
        for (int coordinate = 0; coordinate < RW4_EQView::numCoordinates; ++coordinate)
            EXPECT_EQ (spies[(size_t) coordinate]->count (Kind::gestureStart), coordinate / 2 == c.band ? 1 : 0)
                << "coordinate " << coordinate;

        mouse.up ({ c.x, 100.0f });
    }
}

TEST_F (EQViewTest, DraggingToTheCornersReachesEachBandsExtremes)
{
    struct Case
    {
        float pressX;
        juce::Point<float> dragTo;
        ids::Param frequency, gain;
        float expectedFrequency, expectedGain;
    };

    // pressX fixes the band; the drag may then leave that band or the view, and the values stop at
    // the band's limits. Pressed at 60 and dragged to x = 1000, the low band gives its 500 Hz, not
    // a high-band frequency. In the last case x = 66 is halfway along 14 to 118, so 20 + 0.5 * 480
    // = 260 Hz, and y = 102 is halfway from 196 to 8, so -20 + 0.5 * 30 = -5 dB.
    const Case cases[] {
        { 60.0f, { -100.0f, -100.0f }, ids::eqlowfreq, ids::eqlowgain, 20.0f, 10.0f },
        { 60.0f, { 1000.0f, 1000.0f }, ids::eqlowfreq, ids::eqlowgain, 500.0f, -20.0f },
        { 200.0f, { -100.0f, -100.0f }, ids::eqmidfreq, ids::eqmidgain, 500.0f, 10.0f },
        { 200.0f, { 1000.0f, 1000.0f }, ids::eqmidfreq, ids::eqmidgain, 5000.0f, -20.0f },
        // Inside the view the mid gain stops short of +10 dB.
        { 200.0f, { 195.0f, 0.0f }, ids::eqmidfreq, ids::eqmidgain, 2750.0f, (1.0f - 10.0f / 220.0f) * 30.0f - 20.0f },
        { 300.0f, { -100.0f, -100.0f }, ids::eqhighfreq, ids::eqhighgain, 5000.0f, 10.0f },
        { 300.0f, { 1000.0f, 1000.0f }, ids::eqhighfreq, ids::eqhighgain, 15000.0f, -20.0f },
        // A band's own point follows the mouse absolutely.
        { 20.0f, { 66.0f, 102.0f }, ids::eqlowfreq, ids::eqlowgain, 260.0f, -5.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "press " << c.pressX << ", drag to " << c.dragTo.x << "," << c.dragTo.y);
        mouse.dragThrough ({ { c.pressX, 100.0f }, c.dragTo });

        // The parameters keep 0.01 steps.
        EXPECT_NEAR (value (c.frequency), c.expectedFrequency, 0.006f);
        // Rounding to a 0.01 step moves a value by at most 0.005, which 0.006 just covers.
        EXPECT_NEAR (value (c.gain), c.expectedGain, 0.006f);
    }
}

TEST_F (EQViewTest, PointsMapFromParameterValuesOntoTheBandsRanges)
{
    struct Case
    {
        int coordinate;
        float value, expected;
    };

    // Ranges map linearly onto pixels, with y upside down. A low gain of 0 dB is 10 of 30 dB below
    // the top, so 8 + 188 / 3 = 70.67. The mid gain spans 210 to -10, ten pixels past the view at
    // either end, so its extremes need the mouse outside the view.
    const Case cases[] {
        { RW4_EQView::lowX, 20.0f, 14.0f },       { RW4_EQView::lowX, 500.0f, 118.0f },
        { RW4_EQView::midX, 500.0f, 140.0f },     { RW4_EQView::midX, 5000.0f, 250.0f },
        { RW4_EQView::highX, 5000.0f, 288.0f },   { RW4_EQView::highX, 15000.0f, 394.0f },
        { RW4_EQView::lowY, -20.0f, 196.0f },     { RW4_EQView::lowY, 10.0f, 8.0f },
        { RW4_EQView::midY, -20.0f, 210.0f },     { RW4_EQView::midY, 10.0f, -10.0f },
        { RW4_EQView::highY, -20.0f, 196.0f },    { RW4_EQView::highY, 10.0f, 8.0f },
        { RW4_EQView::lowY, 0.0f, 8.0f + 188.0f / 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "coordinate " << c.coordinate << " value " << c.value);
        EXPECT_FLOAT_EQ (RW4_EQView::coordinateForValue (c.coordinate, c.value), c.expected);

        // The member function must store what the static mapping returns, in that coordinate's own
        // slot.
        view.setCoordinateFromValue (c.coordinate, c.value);
        EXPECT_FLOAT_EQ (view.eqPoints[(size_t) c.coordinate], c.expected);
    }

    // An index outside the six leaves the points alone.
    const auto before = view.eqPoints;
    view.setCoordinateFromValue (6, 1.0f);
    view.setCoordinateFromValue (-1, 1.0f);
    EXPECT_EQ (view.eqPoints, before);
}

TEST_F (EQViewTest, ADragPutsThePointWhereTheMouseIs)
{
    // The editor places the points from the parameters the drag wrote.
    const juce::Point<float> targets[] { { 50.0f, 40.0f }, { 180.0f, 150.0f }, { 330.0f, 120.0f } };

    // Each target lies within the pixel span of its band (low, mid, high), so nothing is clamped
    // and the way back to pixels differs only by rounding.
    for (auto target : targets)
    {
        mouse.dragThrough ({ target, target });
        const auto band = view.getSelectedBand();
        const auto xCoordinate = 2 * band, yCoordinate = 2 * band + 1;
        const auto x = RW4_EQView::coordinateForValue (xCoordinate, value (RW4_EQView::parameterForCoordinate (xCoordinate)));
        const auto y = RW4_EQView::coordinateForValue (yCoordinate, value (RW4_EQView::parameterForCoordinate (yCoordinate)));
        EXPECT_NEAR (x, target.x, 0.05f);
        // A 0.01 dB step is up to 220 / 30 * 0.01 = 0.073 pixels, while 0.01 Hz is far less, hence
        // the wider tolerance for y.
        EXPECT_NEAR (y, target.y, 0.1f);
    }
}

TEST_F (EQViewTest, EachPressOpensTwoGesturesThatItsReleaseCloses)
{
    GuiTest::ParameterSpy frequency (parameter (ids::eqmidfreq));
    GuiTest::ParameterSpy gain (parameter (ids::eqmidgain));

    mouse.dragThrough ({ { 200.0f, 50.0f }, { 210.0f, 60.0f }, { 220.0f, 70.0f } });

    for (auto* spy : { &frequency, &gain })
    {
        // An ASSERT, because front() and back() need a non-empty list. Three is the least
        // possible: a start, one value change and an end.
        ASSERT_GE (spy->events.size(), 3u);
        EXPECT_EQ (spy->events.front().kind, Kind::gestureStart);
        EXPECT_EQ (spy->events.back().kind, Kind::gestureEnd);
        EXPECT_EQ (spy->count (Kind::gestureStart), 1);
        EXPECT_EQ (spy->count (Kind::gestureEnd), 1);
        EXPECT_GE (spy->count (Kind::valueChange), 1);
    }
}

TEST_F (EQViewTest, WhileTheEqIsOffTheMouseChangesNothingAndOpensNoGesture)
{
    view.setEqOn (false);
    auto spies = spyOnAll();
    const auto before = view.eqPoints;

    for (float x : { 60.0f, 200.0f, 300.0f })
        mouse.dragThrough ({ { x, 100.0f }, { x + 30.0f, 10.0f }, { x - 30.0f, 190.0f } });

    EXPECT_EQ (totalEvents (spies), 0);
    EXPECT_EQ (view.eqPoints, before);
    EXPECT_FALSE (view.isHoldingBand());
}

TEST_F (EQViewTest, SwitchingTheEqOffDuringADragStillEndsTheGesturesItBegan)
{
    auto spies = spyOnAll();

    mouse.down ({ 60.0f, 100.0f });
    mouse.drag ({ 70.0f, 90.0f });
    view.setEqOn (false);
    // Counted after the switch-off, so the first drag's changes are included and any later write
    // shows up as a difference.
    const auto valuesBefore = spies[0]->count (Kind::valueChange) + spies[1]->count (Kind::valueChange);
    mouse.drag ({ 100.0f, 20.0f });
    mouse.up ({ 100.0f, 20.0f });

    // The release has to end the gestures although the EQ is off by then, or the host would be
    // left with open ones.
    for (int coordinate : { RW4_EQView::lowX, RW4_EQView::lowY })
    {
        EXPECT_EQ (spies[(size_t) coordinate]->count (Kind::gestureStart), 1);
        EXPECT_EQ (spies[(size_t) coordinate]->count (Kind::gestureEnd), 1);
    }

    // Off, the drag wrote nothing more.
    EXPECT_EQ (spies[0]->count (Kind::valueChange) + spies[1]->count (Kind::valueChange), valuesBefore);
}

TEST_F (EQViewTest, SwitchingTheEqOnDuringADragEndsNoGestureThatNeverBegan)
{
    auto spies = spyOnAll();

    view.setEqOn (false);
    // Pressed while off, so no band is held; that decides the whole drag, even once the EQ is back
    // on.
    mouse.down ({ 60.0f, 100.0f });
    view.setEqOn (true);
    mouse.drag ({ 100.0f, 20.0f });
    mouse.up ({ 100.0f, 20.0f });

    // The press was not taken, so neither the drag nor the release act.
    EXPECT_EQ (totalEvents (spies), 0);

    // The next press works as usual.
    mouse.dragThrough ({ { 60.0f, 100.0f }, { 80.0f, 100.0f } });
    EXPECT_EQ (spies[0]->count (Kind::gestureStart), 1);
    EXPECT_EQ (spies[0]->count (Kind::gestureEnd), 1);
}

TEST_F (EQViewTest, ClosingTheViewInTheMiddleOfADragEndsItsGestures)
{
    // Declared outside the block, so that both spies outlive the view and record what its
    // destruction sends.
    GuiTest::ParameterSpy frequency (parameter (ids::eqhighfreq));
    GuiTest::ParameterSpy gain (parameter (ids::eqhighgain));

    {
        RW4_EQView closing (apvts);
        closing.setBounds (0, 0, 400, 200);
        GuiTest::Mouse pointer (closing);
        pointer.down ({ 300.0f, 100.0f });
        // No release follows: the band is still held when the block ends and destroys pointer,
        // then closing.
        pointer.drag ({ 320.0f, 90.0f });
    }

    for (auto* spy : { &frequency, &gain })
    {
        EXPECT_EQ (spy->count (Kind::gestureStart), 1);
        EXPECT_EQ (spy->count (Kind::gestureEnd), 1);
    }
}

TEST_F (EQViewTest, CurvesAreStrokedBrightOnlyWhileTheEqIsOn)
{
    // A point on the low shelf's flat stretch along the baseline.
    auto brightness = [this]
    {
        // Renders the view anew at each call, so the result reflects the current switch state. Row
        // 70 is next to 70.67, where the low band's 0 dB lies.
        return GuiTest::pixel (GuiTest::snapshot (view), 90, 70).getPerceivedBrightness();
    };

    const auto on = brightness();
    view.setEqOn (false);
    const auto off = brightness();

    EXPECT_GT (on, off + 0.1f);
}
