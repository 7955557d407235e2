/*
 * Drives the resonator drawing with simulated mouse events and reads the outcome from its paths,
 * flags, pixels and writes to the parameter tree. GoogleTest builds a new view of fixed size for
 * each test, so the coordinate tables hold and no position leaks from one test to the next. The
 * view moves its own positions while a handle is dragged and touches the tree on release, which is
 * why many tests put a write spy around the gesture. Flags raised by a click stay up until
 * lowered, so tests that reuse the view lower them before the next click.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/RW4_ResonatorView.h"
#include "support/GuiFixture.h"

namespace
{
    using Point = juce::Point<float>;

    // The tables give points to one decimal place.
    constexpr float tableTolerance = 0.051f;

    struct ResonatorViewTest : GuiTest::GuiFixture
    {
        // The size is the one the editor gives this view, 448 by 653. The coordinates in the
        // tables and click cases are local to it and depend on it.
        ResonatorViewTest()
        {
            view.setBounds (0, 0, 448, 653);
        }

        // The first point of a search grid over the view for which accept is
        // true, or nothing.
        template <typename Accept>
        std::optional<Point> findPoint (Accept accept, float step = 0.5f) const
        {
            // Scans row by row from the top, so the result is the topmost hit and, within that
            // row, the leftmost. A step of 0.5 or 0.25 is exact in binary, so the grid does not
            // drift. An overlap narrower than the step can be missed, which is why small targets
            // are searched with 0.25.
            for (float y = 0.0f; y < 653.0f; y += step)
                for (float x = 0.0f; x < 448.0f; x += step)
                    if (accept (Point (x, y)))
                        return Point (x, y);

            return std::nullopt;
        }

        // The second argument of contains is the tolerance used to flatten curves, not a margin
        // around the shape, so a point just outside a bar does not count as on it.
        bool inAnyBar (Point p) const
        {
            for (int b = 0; b < RW4_ResonatorView::numBars; ++b)
                if (view.getBarShape (b).contains (p, 1.0f))
                    return true;
            return false;
        }

        bool inAnyHandle (Point p) const
        {
            for (int s = 0; s < RW4_ResonatorView::numSprings; ++s)
                if (view.getPos1Handle (s).contains (p, 1.0f) || view.getPos2Handle (s).contains (p, 1.0f))
                    return true;
            return false;
        }

        bool inAnyBand (Point p) const
        {
            for (int s = 0; s < RW4_ResonatorView::numSprings; ++s)
                if (view.getSpringHitArea (s).contains (p, 1.0f))
                    return true;
            return false;
        }

        // Lowers the four flags a click can raise. The view does not lower them on release, so a
        // check after a second click would otherwise still see the first one.
        void clearFlags()
        {
            view.barSelectionChanged = view.springSelectionChanged = false;
            view.randRequested = view.undoRequested = false;
        }

        // The view must be declared before the mouse, because members are built in order of
        // declaration and the mouse is bound to the view.
        RW4_ResonatorView view { apvts };
        GuiTest::Mouse mouse { view };
    };

    // Collects the points where a straight-edged path starts or turns. Closing elements are
    // skipped because they carry no new point, so a closed bar yields four corners and not five.
    // Curve elements would be skipped as well, so this suits only paths made of lines.
    std::vector<Point> cornersOf (const juce::Path& path)
    {
        std::vector<Point> corners;
        juce::Path::Iterator it (path);

        while (it.next())
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                corners.emplace_back (it.x1, it.y1);

        return corners;
    }

    // Allows the tolerance in x and y at once: with 0.051 each way the permitted distance is 0.051
    // times the square root of 2, about 0.072. On failure both points are printed, which a plain
    // boolean check would not do.
    testing::AssertionResult near (Point actual, Point expected, float tolerance = tableTolerance)
    {
        if (actual.getDistanceFrom (expected) <= tolerance * std::sqrt (2.0f))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                           << expected.x << ", " << expected.y << ")";
    }
}

TEST_F (ResonatorViewTest, BarCornersMatchTheTable)
{
    // Each row goes round the bar: two corners at the inner end, then two at the outer end. Bar 0
    // runs from y 300 down to y 600 and widens from 16 to 40 pixels. The order matters, since
    // corners are compared by index.
    const Point expected[5][4] {
        { { 216.0f, 300.0f }, { 232.0f, 300.0f }, { 244.0f, 600.0f }, { 204.0f, 600.0f } },
        { { 250.1f, 286.9f }, { 255.0f, 271.7f }, { 428.0f, 321.6f }, { 419.4f, 348.2f } },
        { { 248.1f, 250.4f }, { 235.2f, 241.0f }, { 353.7f, 67.6f },  { 376.4f, 84.1f } },
        { { 212.8f, 241.0f }, { 199.9f, 250.4f }, { 71.6f, 84.1f },   { 94.3f, 67.6f } },
        { { 193.0f, 271.7f }, { 197.9f, 286.9f }, { 28.6f, 348.2f },  { 20.0f, 321.6f } },
    };

    for (int b = 0; b < 5; ++b)
    {
        const auto corners = cornersOf (view.getBarShape (b));
        // This has to be an ASSERT: with fewer than four corners the loop below would index past
        // the end of the vector.
        ASSERT_EQ (corners.size(), 4u) << "bar " << b;

        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE (near (corners[(size_t) c], expected[b][c])) << "bar " << b << " corner " << c;
    }
}

TEST_F (ResonatorViewTest, TrackEndsAndDragAxesMatchTheTable)
{
    struct TrackCase
    {
        // Each spring has two ends, and each end slides on a track of its own. The start of a
        // track is position 0, at the inner end of the bar, and the end is position 1.
        int spring;
        bool pos2;
        Point start;
        Point end;
        bool alongX;
    };

    // In each row alongX is true just when the track spans more in x than in y. Spring 0's first
    // track covers 5.6 in x and 139.9 in y, so it is dragged along y; its second covers 77.1 and
    // 28.0, so it is dragged along x.
    const TrackCase cases[] {
        { 0, false, { 240.2f, 304.0f }, { 245.8f, 443.9f }, false },
        { 0, true,  { 251.1f, 295.6f }, { 328.2f, 323.6f }, true },
        { 1, false, { 246.2f, 455.9f }, { 251.9f, 596.8f }, false },
        { 1, true,  { 340.5f, 328.0f }, { 412.8f, 354.2f }, true },
        { 2, false, { 258.8f, 264.8f }, { 338.6f, 287.8f }, true },
        { 2, true,  { 259.1f, 249.0f }, { 311.6f, 180.9f }, false },
        { 3, false, { 350.1f, 291.1f }, { 428.0f, 313.6f }, true },
        { 3, true,  { 320.4f, 169.2f }, { 379.0f, 93.2f },  false },
        { 4, false, { 231.7f, 232.4f }, { 284.7f, 154.8f }, false },
        { 4, true,  { 216.2f, 232.3f }, { 163.2f, 154.7f }, false },
        { 5, false, { 292.6f, 143.3f }, { 344.6f, 67.3f },  false },
        { 5, true,  { 156.4f, 144.8f }, { 103.3f, 67.2f },  false },
        { 6, false, { 188.4f, 248.3f }, { 128.6f, 170.7f }, false },
        { 6, true,  { 189.0f, 264.8f }, { 105.4f, 288.9f }, true },
        { 7, false, { 121.2f, 161.2f }, { 68.1f, 92.3f },   false },
        { 7, true,  { 92.9f, 292.5f },  { 21.8f, 313.1f },  true },
        { 8, false, { 195.2f, 296.2f }, { 118.1f, 324.2f }, true },
        { 8, true,  { 207.7f, 306.5f }, { 202.2f, 444.4f }, false },
        { 9, false, { 104.9f, 328.9f }, { 35.3f, 354.1f },  true },
        { 9, true,  { 201.7f, 456.4f }, { 196.2f, 596.2f }, false },
    };

    for (const auto& c : cases)
    {
        const auto& track = c.pos2 ? view.getPos2Track (c.spring) : view.getPos1Track (c.spring);
        EXPECT_TRUE (near (track.getStart(), c.start)) << "spring " << c.spring << (c.pos2 ? " pos2" : " pos1") << " start";
        EXPECT_TRUE (near (track.getEnd(), c.end)) << "spring " << c.spring << (c.pos2 ? " pos2" : " pos1") << " end";
        EXPECT_EQ (RW4_ResonatorView::dragsAlongX (track), c.alongX) << "spring " << c.spring;
    }
}

TEST_F (ResonatorViewTest, StartsWithTheConstructedPositionsAndLimitsNewOnes)
{
    for (int s = 0; s < 10; ++s)
    {
        // Even springs start with both ends at 0.7, odd ones at 0.4. Later tests rely on these
        // values as the position before a drag.
        const auto expected = s % 2 == 0 ? 0.7f : 0.4f;
        EXPECT_FLOAT_EQ (view.getSpringPos1 (s), expected);
        EXPECT_FLOAT_EQ (view.getSpringPos2 (s), expected);
        EXPECT_TRUE (view.isSpringOn (s));
    }

    EXPECT_FALSE (view.isUndoAvailable());

    // Values are limited to 0..1 when stored. Not-a-number needs a row of its own, because it
    // compares false with both limits and could slip through a plain comparison; it must end up as
    // 0.
    const struct { float given, stored; } cases[] {
        { -0.5f, 0.0f }, { 0.0f, 0.0f }, { 0.25f, 0.25f }, { 1.0f, 1.0f }, { 1.7f, 1.0f },
        { std::numeric_limits<float>::infinity(), 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        view.setSpringPos1 (3, c.given);
        view.setSpringPos2 (3, c.given);
        // Exact comparison is possible here since 0, 0.25 and 1 have no rounding error as floats.
        EXPECT_EQ (view.getSpringPos1 (3), c.stored) << c.given;
        EXPECT_EQ (view.getSpringPos2 (3), c.stored) << c.given;
    }

    // Indices outside 0..9 are ignored.
    view.setSpringPos1 (10, 0.1f);
    view.setSpringPos2 (-1, 0.1f);
    view.setSpringOn (12, false);
    // Springs 9 and 0 are the nearest valid neighbours of 10 and -1, so an index that was clamped
    // rather than ignored would show up here as 0.1.
    EXPECT_FLOAT_EQ (view.getSpringPos1 (9), 0.4f);
    EXPECT_FLOAT_EQ (view.getSpringPos2 (0), 0.7f);
}

TEST_F (ResonatorViewTest, RandAndUndoAreTestedFirstAndUndoOnlyWhileOffered)
{
    struct ClickCase
    {
        const char* what;
        Point at;
        bool undoOffered;
        bool rand;
        bool undo;
        // A bar can be selected by the same click that hits a text, so this is checked
        // independently of the two request flags.
        int bar;  // selected bar afterwards, -1: no bar selection
    };

    // The pairs at (230, 282) and (254, 280) differ only in whether undo is offered. Over bar 1
    // the bar is selected in both cases, and the undo request comes on top of that only when it is
    // offered.
    const ClickCase cases[] {
        { "Rand, on nothing else", { 230.0f, 258.0f }, false, true, false, -1 },
        { "Undo not offered", { 230.0f, 282.0f }, false, false, false, -1 },
        { "Undo offered", { 230.0f, 282.0f }, true, false, true, -1 },
        { "Undo over bar 1", { 254.0f, 280.0f }, true, false, true, 1 },
        { "Undo over bar 1, not offered", { 254.0f, 280.0f }, false, false, false, 1 },
        { "on the rule between them", { 230.0f, 270.0f }, true, false, false, -1 },
        { "left of the texts", { 210.0f, 258.0f }, true, false, false, -1 },
    };

    for (const auto& c : cases)
    {
        clearFlags();
        // Bar 0 is the result of none of these clicks, so a selection of bar 1 cannot be left over
        // from the case before.
        view.selectedBar = 0;
        view.setUndoAvailable (c.undoOffered);

        mouse.click (c.at);

        EXPECT_EQ (view.randRequested, c.rand) << c.what;
        EXPECT_EQ (view.undoRequested, c.undo) << c.what;
        EXPECT_EQ (view.barSelectionChanged, c.bar >= 0) << c.what;
        if (c.bar >= 0)
            EXPECT_EQ (view.selectedBar, c.bar) << c.what;
    }

    // "Rand" reaches into the inner end of bar 2 as well.
    const auto randOverBar2 = findPoint ([this] (Point p)
    {
        // The window keeps the search on the "Rand" text. Bar 2's inner corner at (248.1, 250.4)
        // lies inside it, which makes an overlap possible.
        return p.x > 210.0f && p.x < 255.0f && p.y > 246.0f && p.y < 270.0f && view.getBarShape (2).contains (p, 1.0f);
    }, 0.25f);
    ASSERT_TRUE (randOverBar2.has_value());
    clearFlags();
    mouse.click (*randOverBar2);
    EXPECT_TRUE (view.randRequested);
    EXPECT_EQ (view.selectedBar, 2);

    // The release leaves the requests for the editor's timer.
    clearFlags();
    // Press and release are sent separately to show that the release does not take back what the
    // press requested.
    mouse.down ({ 230.0f, 258.0f });
    mouse.up ({ 230.0f, 258.0f });
    EXPECT_TRUE (view.randRequested);
}

TEST_F (ResonatorViewTest, SpringBandsSelectWithoutDragging)
{
    // The bands and handles lie beside the bars, never on them, and the band
    // of one spring never reaches far enough into another's handle to be hit
    // there, so bars, bands and handles meet only in the order between the
    // handles themselves (next test). The middle of a spring's line selects
    // the spring and drags nothing.
    for (int s = 0; s < 10; ++s)
    {
        // Halfway between the two ends is on the spring's line. The assertion after it makes sure
        // no bar lies there, since a bar would be selected too and spoil the checks.
        const auto middle = (view.pos1Point (s) + view.pos2Point (s)) / 2.0f;
        ASSERT_FALSE (inAnyBar (middle)) << s;
        clearFlags();
        view.selectedBar = 3;
        // Selection happens on the press, so the flags are read before the release.
        mouse.down (middle);
        EXPECT_TRUE (view.springSelectionChanged) << s;
        EXPECT_FALSE (view.barSelectionChanged) << s;
        EXPECT_EQ (view.selectedBar, 3);
        EXPECT_EQ (view.selectedSpring, s);
        EXPECT_FALSE (view.isDraggingPos1 (s) || view.isDraggingPos2 (s)) << s;
        // The release ends the gesture before the next spring is pressed; two presses in a row
        // would leave the view in the state tested for several held ends.
        mouse.up (middle);
    }
}

TEST_F (ResonatorViewTest, OverlappingHandlesGoToTheLowerSpringAndItsFirstEnd)
{
    struct OverlapCase
    {
        const char* what;
        // Where two handles overlap, the lower spring wins, and within one spring the first end
        // wins. The A entry of each case is the expected winner.
        int springA;  // its handle is tested first
        bool pos2A;
        int springB;
        bool pos2B;
    };

    // Both inner ends of spring 0 lie 14 pixels apart; spring 2's outer and
    // spring 3's inner first ends 12.
    const OverlapCase cases[] {
        { "both ends of spring 0 at their inner ends", 0, false, 0, true },
        { "spring 2 at 1, spring 3 at 0 on bar 1", 2, false, 3, false },
    };

    // These positions bring the handles together: spring 0's ends move to (240.2, 304.0) and
    // (251.1, 295.6), and spring 2's first end at (338.6, 287.8) meets spring 3's at (350.1,
    // 291.1).
    view.setSpringPos1 (0, 0.0f);
    view.setSpringPos2 (0, 0.0f);
    view.setSpringPos1 (2, 1.0f);
    view.setSpringPos1 (3, 0.0f);

    // The explicit return type passes the path on by reference. A deduced type would drop the
    // reference and copy the path for every grid point probed.
    auto handle = [this] (int s, bool pos2) -> const juce::Path& { return pos2 ? view.getPos2Handle (s) : view.getPos1Handle (s); };

    for (const auto& c : cases)
    {
        const auto point = findPoint ([&] (Point p)
        {
            // Points on a bar are left out so that the press is decided between the two handles
            // alone.
            return handle (c.springA, c.pos2A).contains (p, 1.0f) && handle (c.springB, c.pos2B).contains (p, 1.0f) && ! inAnyBar (p);
        }, 0.25f);
        ASSERT_TRUE (point.has_value()) << c.what;

        mouse.down (*point);
        EXPECT_EQ (view.selectedSpring, c.springA) << c.what;
        EXPECT_TRUE (c.pos2A ? view.isDraggingPos2 (c.springA) : view.isDraggingPos1 (c.springA)) << c.what;
        EXPECT_FALSE (c.pos2B ? view.isDraggingPos2 (c.springB) : view.isDraggingPos1 (c.springB)) << c.what;
        mouse.up (*point);
    }
}

TEST_F (ResonatorViewTest, ASpringThatIsOffIsNeitherHitNorDrawn)
{
    // The spring is selected first because a selected spring's line is bright, which gives a clear
    // contrast between the two snapshots.
    view.selectedSpring = 4;
    const auto handle = view.pos1Point (4);
    const auto middle = (view.pos1Point (4) + view.pos2Point (4)) / 2.0f;

    const auto drawnOn = GuiTest::snapshot (view);
    view.setSpringOn (4, false);
    const auto drawnOff = GuiTest::snapshot (view);

    // The selected spring's line is drawn in grey 0.8 over a background no
    // brighter than grey 0.06.
    auto brightest = [] (const juce::Image& image, Point around)
    {
        // Takes the brightest of a 3 by 3 block, since the line is thin and antialiased and its
        // full colour may fall beside the rounded pixel.
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = juce::jmax (best, (int) image.getPixelAt ((int) around.x + dx, (int) around.y + dy).getRed());
        return best;
    };
    // Grey 0.8 is about 204 and grey 0.06 about 15, so 80 and 40 leave room for blending on either
    // side.
    EXPECT_GT (brightest (drawnOn, middle), 80);
    EXPECT_LT (brightest (drawnOff, middle), 40);

    // Its paths still hold its last drawing, but neither the band nor the
    // handle catches a click any more.
    ASSERT_TRUE (view.getSpringHitArea (4).contains (middle, 1.0f));
    // Without these two assertions the clicks below could miss for a trivial reason, by landing
    // outside the shapes.
    ASSERT_TRUE (view.getPos1Handle (4).contains (handle, 1.0f));

    for (const auto at : { middle, handle })
    {
        clearFlags();
        view.selectedSpring = 0;
        GuiTest::TreeWriteSpy spy (apvts.state);
        // The first end of spring 4 is dragged along y, so 20 pixels upwards would move and write
        // it if the handle still caught the press.
        mouse.dragThrough ({ at, at + Point (0.0f, -20.0f) });
        EXPECT_FALSE (view.springSelectionChanged);
        EXPECT_EQ (view.selectedSpring, 0);
        EXPECT_TRUE (spy.writes.empty());
    }

    // Switched on again, it is hit as before.
    view.setSpringOn (4, true);
    clearFlags();
    mouse.click (middle);
    EXPECT_EQ (view.selectedSpring, 4);
}

TEST_F (ResonatorViewTest, SwitchingASpringOffLetsGoOfItsDraggedEnd)
{
    GuiTest::TreeWriteSpy spy (apvts.state);
    const auto handle = view.pos2Point (6);
    mouse.down (handle);
    ASSERT_TRUE (view.isDraggingPos2 (6));

    view.setSpringOn (6, false);
    // Spring 6's second track runs from x 189.0 to 105.4 and its end sits near 130.5. If it were
    // still held, 30 pixels to the left would carry it past the end of the track to position 1, so
    // the unchanged 0.7 below shows that it was let go.
    mouse.drag (handle + Point (-30.0f, 0.0f));
    mouse.up (handle + Point (-30.0f, 0.0f));

    EXPECT_TRUE (spy.writes.empty());
    EXPECT_FLOAT_EQ (view.getSpringPos2 (6), 0.7f);
}

TEST_F (ResonatorViewTest, PressAndReleaseWithoutADragWritesNothing)
{
    GuiTest::TreeWriteSpy spy (apvts.state);

    for (int s = 0; s < 10; ++s)
    {
        for (const auto p : { view.pos1Point (s), view.pos2Point (s) })
        {
            // Pressing the centre of a handle selects its spring, but without a move there is no
            // new value and so nothing to store.
            mouse.click (p);
            EXPECT_EQ (view.selectedSpring, s);
        }
    }

    EXPECT_TRUE (spy.writes.empty());
}

TEST_F (ResonatorViewTest, ADragOfEveryEndWritesExactlyItsPropertyOnRelease)
{
    for (int s = 0; s < 10; ++s)
    {
        for (int end = 0; end < 2; ++end)
        {
            const auto& track = end == 0 ? view.getPos1Track (s) : view.getPos2Track (s);
            const auto& property = end == 0 ? ParameterIDs::springPos1 (s) : ParameterIDs::springPos2 (s);
            const auto from = end == 0 ? view.pos1Point (s) : view.pos2Point (s);

            // Towards position 0.3, with the mouse pushed sideways as well.
            const auto target = track.getPointAlongLine (0.3f * track.getLength());
            // The push is at right angles to the axis the drag follows, so it must have no
            // influence on the result.
            const auto sideways = RW4_ResonatorView::dragsAlongX (track) ? Point (0.0f, 6.0f) : Point (6.0f, 0.0f);

            GuiTest::TreeWriteSpy spy (apvts.state);
            mouse.down (from);
            mouse.drag ((from + target) / 2.0f);
            mouse.drag (target + sideways);
            // Writing on each move would flood the tree with intermediate values; a gesture leaves
            // one write, made on release.
            EXPECT_TRUE (spy.writes.empty()) << "spring " << s << " end " << end << ": written while dragging";

            mouse.up (target + sideways);
            ASSERT_EQ (spy.writes.size(), 1u) << "spring " << s << " end " << end;
            EXPECT_EQ (spy.writes[0].property, property);
            EXPECT_TRUE (spy.writes[0].value.isDouble());
            const auto stored = end == 0 ? view.getSpringPos1 (s) : view.getSpringPos2 (s);
            // For spring 0's first end the target lies at y 304.0 + 0.3 * 139.9, about 346.0.
            // Dividing the distance along the axis by the track's extent gives 0.3 again, with or
            // without the sideways push.
            EXPECT_NEAR (stored, 0.3f, 1.0e-4f) << "spring " << s << " end " << end;
            // The view holds a float and the tree receives it widened to double, which is exact,
            // so no tolerance is needed.
            EXPECT_EQ ((double) spy.writes[0].value, (double) stored);
        }
    }
}

TEST_F (ResonatorViewTest, ADragFollowsOnlyTheTracksAxisAndStopsAtItsEnds)
{
    const auto& track = view.getPos1Track (0);  // spring 0's first end: along y
    const auto start = view.pos1Point (0);

    mouse.down (start);
    // A move across the axis alone leaves the position where it was, even 40 pixels away from the
    // track.
    mouse.drag ({ start.x + 40.0f, start.y });
    EXPECT_FLOAT_EQ (view.getSpringPos1 (0), 0.7f);

    const auto y = 350.0f;
    mouse.drag ({ start.x - 25.0f, y });
    // With the track running from y 304.0 to 443.9, y 350 gives 46.0 / 139.9, about 0.33. The 25
    // pixels to the left do not enter into it.
    EXPECT_FLOAT_EQ (view.getSpringPos1 (0), (y - track.getStartY()) / (track.getEndY() - track.getStartY()));

    mouse.drag ({ start.x, 900.0f });
    // Beyond either end the position is clamped, so the result is exactly 1 or 0 and not merely
    // close to it.
    EXPECT_EQ (view.getSpringPos1 (0), 1.0f);
    mouse.drag ({ start.x, -50.0f });
    EXPECT_EQ (view.getSpringPos1 (0), 0.0f);

    // The spy starts in the middle of the gesture; what it sees is the release alone, which stores
    // the clamped value.
    GuiTest::TreeWriteSpy spy (apvts.state);
    mouse.up ({ start.x, -50.0f });
    ASSERT_EQ (spy.writes.size(), 1u);
    EXPECT_EQ ((double) spy.writes[0].value, 0.0);
}

TEST_F (ResonatorViewTest, SeveralHeldEndsStillWriteOnlyOneProperty)
{
    // Two presses without a release in between (a second button) leave two
    // ends held; the first in spring order is the one dragged and written.
    const auto end3 = view.pos2Point (3);
    const auto end7 = view.pos1Point (7);
    // The event is handed to the view directly, leaving the mouse helper unaware of it. The helper
    // can then make its own first press while end 7 is still held.
    view.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), end7, {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &view, &view, juce::Time::getCurrentTime(), end7,
                                      juce::Time::getCurrentTime(), 1, false));
    ASSERT_TRUE (view.isDraggingPos1 (7));

    GuiTest::TreeWriteSpy spy (apvts.state);
    mouse.down (end3);
    ASSERT_TRUE (view.isDraggingPos2 (3));
    // At 0.4 this end sits at y 138.8, so the drag takes it to 108.8. End 7's track also covers
    // that height, and if it followed as well it would leave 0.4.
    mouse.drag (end3 + Point (0.0f, -30.0f));
    mouse.up (end3 + Point (0.0f, -30.0f));

    ASSERT_EQ (spy.writes.size(), 1u);
    EXPECT_EQ (spy.writes[0].property, ParameterIDs::springPos2 (3));
    EXPECT_FLOAT_EQ (view.getSpringPos1 (7), 0.4f);
    // The release lets go of both ends, including the one that was not written; otherwise it would
    // stick to the next drag.
    EXPECT_FALSE (view.isDraggingPos1 (7));
    EXPECT_FALSE (view.isDraggingPos2 (3));
}

TEST_F (ResonatorViewTest, UndoIsDrawnDimUnlessOfferedAndRandDimWhileRequested)
{
    const juce::Rectangle<int> randArea (210, 246, 50, 23);
    const juce::Rectangle<int> undoArea (210, 272, 50, 23);
    const auto text = paletteText;
    const auto dim = PaletteColours::grey (0.3f);

    auto shows = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // One matching pixel is enough. The tests look for the absence of the bright colour and
        // not of a dim one, because the antialiased edges of bright text pass through darker
        // shades.
        return GuiTest::countPixels (image, area, colour, 6) > 0;
    };

    auto image = GuiTest::snapshot (view);
    EXPECT_FALSE (shows (image, undoArea, text));
    EXPECT_TRUE (shows (image, undoArea, dim));
    EXPECT_TRUE (shows (image, randArea, text));

    view.setUndoAvailable (true);
    // The flag is set by hand, standing in for a click that has not been served yet.
    view.randRequested = true;
    image = GuiTest::snapshot (view);
    EXPECT_TRUE (shows (image, undoArea, text));
    EXPECT_FALSE (shows (image, randArea, text));
    EXPECT_TRUE (shows (image, randArea, PaletteColours::grey (0.5f)));

    // A request that is pending dims "Undo" as well, even though it is still offered.
    view.undoRequested = true;
    image = GuiTest::snapshot (view);
    EXPECT_FALSE (shows (image, undoArea, text));
}
