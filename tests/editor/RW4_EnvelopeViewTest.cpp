/*
 * Checks the envelope picture in two ways: as geometry, by comparing the corners of the path with
 * computed points, and as pixels, by comparing the brightness of the drawn line while inactive and
 * active. The tests write the view's public fields directly, so no parameters or sliders are
 * involved.
 */
#include <gtest/gtest.h>

#include "editor/RW4_EnvelopeView.h"
#include "support/GuiFixture.h"

namespace
{
    // Collects the end points of moves and straight lines in path order; curve and close elements
    // are skipped.
    std::vector<juce::Point<float>> cornersOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> corners;

        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                corners.push_back ({ it.x1, it.y1 });

        return corners;
    }
}

TEST (EnvelopeView, TenSecondsSpanTheUsableWidth)
{
    struct Case
    {
        float attack, decay, sustain, release;
        // Expected corners with W = 184, base 87, height 84.
        std::vector<juce::Point<float>> corners;
    };

    const float W = 184.0f;
    // A second is W / 10 wide, and the sustain stretch is always drawn one second long. In the
    // second case 1 + 6 + 1 + 2 seconds fill the width exactly, and sustain 0.5 lies at 87 - 0.5 *
    // 84 = 45. With sustain 0 in the third, the stretch and the release both run along the base.
    const Case cases[] {
        // A vertical rise at the start, a flat top, a vertical fall.
        { 0.0f, 0.3f, 1.0f, 0.0f,
          { { 3.0f, 87.0f }, { 3.0f, 3.0f }, { 3.0f + 0.03f * W, 3.0f }, { 3.0f + 0.13f * W, 3.0f }, { 3.0f + 0.13f * W, 87.0f } } },
        { 1.0f, 6.0f, 0.5f, 2.0f,
          { { 3.0f, 87.0f }, { 3.0f + 0.1f * W, 3.0f }, { 3.0f + 0.7f * W, 45.0f }, { 3.0f + 0.8f * W, 45.0f }, { 3.0f + W, 87.0f } } },
        { 0.5f, 1.0f, 0.0f, 1.0f,
          { { 3.0f, 87.0f }, { 3.0f + 0.05f * W, 3.0f }, { 3.0f + 0.15f * W, 87.0f }, { 3.0f + 0.25f * W, 87.0f }, { 3.0f + 0.35f * W, 87.0f } } },
    };

    RW4_EnvelopeView view;
    view.setBounds (0, 0, 190, 90);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.attack << " " << c.decay << " " << c.sustain << " " << c.release);
        view.attack = c.attack;
        view.decay = c.decay;
        view.sustain = c.sustain;
        view.release = c.release;

        const auto corners = cornersOf (view.createEnvelopePath());
        // Must hold before the loop, which indexes both lists with the same i.
        ASSERT_EQ (corners.size(), c.corners.size());

        for (size_t i = 0; i < corners.size(); ++i)
        {
            EXPECT_NEAR (corners[i].x, c.corners[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR (corners[i].y, c.corners[i].y, 1e-3f) << "corner " << i;
        }
    }
}

TEST (EnvelopeView, StartsFromItsBuiltInValuesAndIsDrawnBrightOnlyWhileActive)
{
    RW4_EnvelopeView view;
    EXPECT_FLOAT_EQ (view.attack, 1.0f);
    EXPECT_FLOAT_EQ (view.decay, 5.0f);
    EXPECT_FLOAT_EQ (view.sustain, 1.0f);
    EXPECT_FLOAT_EQ (view.release, 1.0f);
    EXPECT_FALSE (view.active);

    view.setBounds (0, 0, 190, 90);
    // With sustain still at 1, these times put the flat top between x = 3 and 3 + 0.13 * 184 =
    // 26.9, so the pixel at x = 20 is on the line.
    view.attack = 0.0f;
    view.decay = 0.3f;
    view.release = 0.0f;

    // The flat top at y = 3, halfway along the sustain stretch.
    auto topBrightness = [&] { return GuiTest::pixel (GuiTest::snapshot (view), 20, 3).getPerceivedBrightness(); };
    const auto inactive = topBrightness();
    view.active = true;
    EXPECT_GT (topBrightness(), inactive + 0.1f);
}
