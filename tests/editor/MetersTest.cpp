/*
 * Checks the level displays by setting their levels, painting them into images and reading pixels
 * and levels back. Painting is part of the behaviour: a snapshot lets the levels fall, so the
 * number and order of snapshots decide the values that follow. Expected positions are therefore
 * worked out from the level after the paint, not from the one that was set.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "editor/RW4_Meters.h"
#include "support/GuiFixture.h"

namespace
{
    const auto barColour = juce::Colour (0xff669dff);
    const auto dark = juce::Colour (0xff0d0d0d);

    // Topmost row of column x in the given colour, or -1.
    int topOfColour (const juce::Image& image, int x, juce::Colour colour)
    {
        // Separators over a bar have another colour, so if one covers the bar's top, the result is
        // the first bar row below it.
        for (int y = 0; y < image.getHeight(); ++y)
            if (GuiTest::channelDistance (image.getPixelAt (x, y), colour) <= 1)
                return y;
        return -1;
    }

    int rightOfColour (const juce::Image& image, int y, juce::Colour colour)
    {
        // The decrement sits in the condition, so the scan starts at the last column and still
        // includes column 0.
        for (int x = image.getWidth(); --x >= 0;)
            if (GuiTest::channelDistance (image.getPixelAt (x, y), colour) <= 1)
                return x;
        return -1;
    }

    // The light accent #6D9BED with the given brightness, worked out from
    // its channels: a change of brightness scales all three alike.
    juce::Colour lightAccentAtBrightness (float brightness)
    {
        // The largest channel, 237, sets the brightness, so this factor brings it to the requested
        // value. For 0.2 the factor is 0.215 and the channels are 23, 33 and 51. The brightness
        // must not exceed 1, or the last channel passes 255 and wraps in the cast.
        const auto scale = brightness * 255.0f / 237.0f;
        return juce::Colour ((juce::uint8) juce::roundToInt (109 * scale), (juce::uint8) juce::roundToInt (155 * scale),
                             (juce::uint8) juce::roundToInt (237 * scale));
    }
}

TEST (RW4_GainMeters, LevelsMapOntoSixtyDecibels)
{
    struct Case { float linear; float scale; float tolerance; };
    // The scale is 1 + dB / 60, capped at 1: 0.5 is -6.02 dB and gives 0.8997, 0.0316228 is -30 dB
    // and gives 0.5, and 4.0, about +12 dB, stays at 1.
    for (auto c : { Case { 1.0f, 1.0f, 1.0e-6f }, Case { 4.0f, 1.0f, 1.0e-6f }, Case { 0.5f, 0.8997f, 1.0e-4f },
                    Case { 0.0316228f, 0.5f, 1.0e-4f }, Case { 0.001f, 0.0f, 1.0e-5f } })
        EXPECT_NEAR (RW4_GainMeters::levelToScale (c.linear), c.scale, c.tolerance) << c.linear;

    // At and below -60 dB the scale sits a hair below 0, so it never raises a held level.
    for (float quiet : { 0.0f, -1.0f, 0.0005f, 0.001f })
    {
        // Zero and negative gains have no finite logarithm, yet they must land in the same narrow
        // band as 0.001.
        EXPECT_LT (RW4_GainMeters::levelToScale (quiet), 0.0f) << quiet;
        EXPECT_GT (RW4_GainMeters::levelToScale (quiet), -1.0e-5f) << quiet;
    }
}

TEST (RW4_GainMeters, SetLevelsOnlyRaisesAndPaintsLetThemFall)
{
    RW4_GainMeters meter;
    meter.setBounds (0, 0, 20, 300);

    meter.setLevels (0.0f, -3.0f);
    EXPECT_EQ (meter.getLevelA(), 0.0f);
    EXPECT_EQ (meter.getLevelB(), 0.0f);

    meter.setLevels (0.5f, 1.0f);
    EXPECT_NEAR (meter.getLevelA(), 0.8997f, 1.0e-4f);
    EXPECT_FLOAT_EQ (meter.getLevelB(), 1.0f);

    // 0.1 is -20 dB, or 0.667 on the scale, which is below the held 0.8997 and so changes nothing.
    // NaN must leave the held level alone too.
    meter.setLevels (0.1f, std::nanf (""));
    EXPECT_NEAR (meter.getLevelA(), 0.8997f, 1.0e-4f);
    EXPECT_FLOAT_EQ (meter.getLevelB(), 1.0f);

    GuiTest::snapshot (meter);
    EXPECT_NEAR (meter.getLevelB(), 0.985f, 1.0e-6f);

    // From 1, 66 paints leave about 0.01; the 67th lands on exactly 0.
    for (int i = 1; i < 66; ++i)
        GuiTest::snapshot (meter);
    // With the snapshot before the loop this makes 66 paints at 0.015 each: 1 - 0.99 = 0.01. One
    // more would give -0.005, which has to be held at 0.
    EXPECT_GT (meter.getLevelB(), 0.001f);
    GuiTest::snapshot (meter);
    EXPECT_EQ (meter.getLevelB(), 0.0f);
    EXPECT_EQ (meter.getLevelA(), 0.0f);
}

TEST (RW4_GainMeters, ColumnsGrowFromTheBottomByTheArcSineOfTheLevel)
{
    RW4_GainMeters meter;
    meter.setBounds (0, 0, 20, 300);
    EXPECT_TRUE (meter.isVertical());
    // The fader reaches 5 pixels past the meter at both ends: 300 + 2 * 5 = 310.
    EXPECT_EQ (meter.fader.getBounds(), juce::Rectangle<int> (0, -5, 20, 310));
    EXPECT_EQ (meter.fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (&meter.fader.getLookAndFeel(), &meter.levelLook);
    meter.fader.setVisible (false);  // the handle would cover the bars

    meter.setLevels (0.0316228f, 0.5f);  // -30 dB and -6 dB
    const auto image = GuiTest::snapshot (meter);
    // For A the level falls from 0.5 to 0.485 in this paint; its arc sine, 0.506, gives a bar
    // 106.3 high with its top at 193.7. B falls to about 0.885 and its top is near 72.
    const auto expectedTop = [] (float level) { return 300.0f - 0.7f * std::asin (level) * 300.0f; };

    const auto topA = topOfColour (image, 5, barColour);
    const auto topB = topOfColour (image, 15, barColour);
    // The first bar row may fall under a 3-pixel separator.
    EXPECT_GE (topA, (int) std::floor (expectedTop (meter.getLevelA())));
    EXPECT_LE (topA, (int) expectedTop (meter.getLevelA()) + 4);
    EXPECT_GE (topB, (int) std::floor (expectedTop (meter.getLevelB())));
    EXPECT_LE (topB, (int) expectedTop (meter.getLevelB()) + 4);
    EXPECT_TRUE (GuiTest::pixelIs (image, 5, 5, dark));
    EXPECT_TRUE (GuiTest::pixelIs (image, 10, 295, dark));  // gap between the columns

    // Separators every 10 pixels, 3 high, over the bars.
    EXPECT_TRUE (GuiTest::pixelIs (image, 5, 291, juce::Colour (0xff050505)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 15, 201, juce::Colour (0xff050505)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 5, 295, barColour));
}

TEST (RW4_GainMeters, WiderThanTallTurnsTheFaderAndDrawsRows)
{
    RW4_GainMeters meter;
    meter.setBounds (0, 0, 300, 20);
    EXPECT_FALSE (meter.isVertical());
    EXPECT_EQ (meter.fader.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (meter.fader.getBounds(), juce::Rectangle<int> (-4, -3, 308, 26));
    meter.fader.setVisible (false);

    meter.setLevels (0.0316228f, 0.0316228f);
    const auto image = GuiTest::snapshot (meter);
    // The same rule runs along the width: 0.485 gives 106.3. The tolerance of 4 leaves room for a
    // separator over the bar's end.
    const auto expectedRight = 0.7f * std::asin (meter.getLevelA()) * 300.0f;
    EXPECT_NEAR ((float) rightOfColour (image, 5, barColour), expectedRight, 4.0f);
    EXPECT_NEAR ((float) rightOfColour (image, 15, barColour), expectedRight, 4.0f);
    EXPECT_TRUE (GuiTest::pixelIs (image, 11, 5, juce::Colour (0xff1a1a1a)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 5, 5, barColour));
}

TEST (RW4_IntensityLight, FlashFadesOutInTwentyFiveRepaints)
{
    RW4_IntensityLight light;
    light.setBounds (0, 0, 16, 16);
    light.intensity = 0.9985451f;

    for (int i = 0; i < 24; ++i)
        GuiTest::snapshot (light);
    // Still above 0 after 24 paints, the intensity has to be exactly 0 after the next, so a tiny
    // remainder fails.
    EXPECT_GT (light.intensity, 0.0f);
    GuiTest::snapshot (light);
    EXPECT_EQ (light.intensity, 0.0f);
}

TEST (RW4_IntensityLight, CoreBrightnessIsTheSquareOfTheIntensity)
{
    RW4_IntensityLight light;
    light.setBounds (0, 0, 16, 16);

    for (float intensity : { 0.0f, 0.001f, 0.5f, 0.9985451f })
    {
        light.intensity = intensity;
        const auto image = GuiTest::snapshot (light);
        const auto shown = light.intensity;  // after this paint's decay
        SCOPED_TRACE (intensity);
        EXPECT_TRUE (GuiTest::pixelIs (image, 0, 0, juce::Colour (0xff0a0a0a)));
        // If the paint left 0.4, the core would have brightness 0.16, or channels 19, 27 and 41.
        // The corner and the pixel at column 2 keep fixed colours whatever the intensity.
        EXPECT_TRUE (GuiTest::pixelIs (image, 5, 8, lightAccentAtBrightness (shown * shown), 1));
        EXPECT_TRUE (GuiTest::pixelIs (image, 2, 8, lightAccentAtBrightness (0.2f), 1));
    }
}

TEST (RW4_LimiterView, MarkerMovesWithTheLevelWhichFallsEachPaint)
{
    RW4_LimiterView view;
    view.setBounds (0, 0, 200, 20);

    auto image = GuiTest::snapshot (view);
    EXPECT_TRUE (GuiTest::pixelIs (image, 6, 5, juce::Colour (0xff808080)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 100, 6, dark));

    view.level = 1.0f;
    image = GuiTest::snapshot (view);
    EXPECT_FLOAT_EQ (view.level, 0.99f);
    const int markerX = (int) (5.0f + 0.93f * 200.0f * 0.99f);  // 189.14
    // The cast drops the fraction and gives 189; one column further right, the probe is clear of
    // the marker's blended left edge.
    EXPECT_TRUE (GuiTest::pixelIs (image, markerX + 1, 5, juce::Colour (0xff808080)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 6, 5, dark));

    // This is less than the 0.01 that a paint takes from a full level, so the result must stop at
    // 0 and not turn negative.
    view.level = 0.005f;
    GuiTest::snapshot (view);
    EXPECT_EQ (view.level, 0.0f);

    // NaN fails every ordering comparison, so a plain lower limit could let it through; a single
    // paint has to bring the level back to 0.
    view.level = std::nanf ("");
    GuiTest::snapshot (view);
    EXPECT_EQ (view.level, 0.0f);
}
