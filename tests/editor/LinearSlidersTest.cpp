/*
 * Checks where the linear slider looks put their track, thumb and handle by calling
 * drawLinearSlider directly and reading single pixels back. The slider component is not laid out
 * or shown; it supplies state such as the enabled flag and colours, while size, position and style
 * come from the call. The image starts as a flat background, so an edge is bracketed by one probe
 * inside the shape and one outside it. Effects of the enabled state are found by drawing twice and
 * comparing whole images.
 */
#include <gtest/gtest.h>

#include "editor/RW4_LinearSliders.h"
#include "support/GuiFixture.h"

namespace
{
    const auto background = juce::Colour (0xff202830);

    // Draws one linear slider with the given look straight into an image, so
    // that the geometry depends only on the arguments the framework passes.
    template <typename Look>
    juce::Image draw (Look& look, juce::Slider& slider, int width, int height, float sliderPos,
                      juce::Slider::SliderStyle style)
    {
        // The 40 spare pixels to the right and below keep paint that runs past the given area
        // visible instead of clipped. Paint left of or above 0 is still lost.
        juce::Image image (juce::Image::ARGB, width + 40, height + 40, true);
        juce::Graphics g (image);
        g.fillAll (background);
        look.drawLinearSlider (g, 0, 0, width, height, sliderPos, 0.0f, 0.0f, style, slider);
        return image;
    }

    bool isBackground (const juce::Image& image, int x, int y)
    {
        // Accepting a difference of up to 2 absorbs rounding, but it also lets a very faint
        // antialiased edge pass as unpainted.
        return GuiTest::channelDistance (image.getPixelAt (x, y), background) <= 2;
    }

    // Identical images give an empty rectangle at 0, 0. The scan covers the size of a, so both
    // images need the same size, or differences in the rest of b go unseen.
    juce::Rectangle<int> boundsOfDifferences (const juce::Image& a, const juce::Image& b)
    {
        juce::Rectangle<int> bounds;
        bool found = false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                {
                    bounds = found ? bounds.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                    found = true;
                }
        return bounds;
    }
}

TEST (RW4_HorizSlider, TrackRunsFromSixToSixPlusTheThumbPosition)
{
    RW4_HorizSlider look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);

    for (float sliderPos : { 12.0f, 60.0f, 140.0f })
    {
        const auto image = draw (look, slider, 160, 30, sliderPos, juce::Slider::LinearHorizontal);
        // The track is 1.4 high around y = 15: rows 14 and 15.
        const auto trackEnd = 6.0f + sliderPos;
        SCOPED_TRACE (sliderPos);
        // With sliderPos 12 the track covers x from 6 to 18, so columns 4 and 19 are clear and
        // columns 7 and 16 painted. Rows 14 and 15 are each covered to 0.7, which leaves a blended
        // colour, so these probes ask only whether something was painted.
        EXPECT_TRUE (isBackground (image, 4, 14));
        EXPECT_FALSE (isBackground (image, 7, 14));
        EXPECT_FALSE (isBackground (image, (int) trackEnd - 2, 14));
        EXPECT_TRUE (isBackground (image, (int) trackEnd + 1, 14));
        // Thumb centre: (0.2, 0.2, 0.2, 0.6) over the background.
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos, 7, GuiTest::composite (background, juce::Colour (0x99333333)), 1));
    }
}

TEST (RW4_HorizSlider, DisabledSliderOnlyDarkensTheThumbOutline)
{
    RW4_HorizSlider look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    const float sliderPos = 80.0f;
    const auto enabled = draw (look, slider, 160, 30, sliderPos, juce::Slider::LinearHorizontal);
    slider.setEnabled (false);
    const auto disabled = draw (look, slider, 160, 30, sliderPos, juce::Slider::LinearHorizontal);

    const auto changed = boundsOfDifferences (enabled, disabled);
    EXPECT_FALSE (changed.isEmpty());
    // The box is 7 pixels to either side of x = 80: columns 73 to 86, rows 0 to 13. A change to
    // the track at row 14 would stretch the rectangle and fail.
    EXPECT_TRUE (juce::Rectangle<int> (73, 0, 14, 14).contains (changed)) << changed.toString();
    // The outline is lighter when enabled (#808080 against #333333).
    EXPECT_GT (enabled.getPixelAt ((int) sliderPos, 1).getBrightness(), disabled.getPixelAt ((int) sliderPos, 1).getBrightness());
}

TEST (RW4_PluckAndPickupSlider, HandlesSitAtTheThumbPosition)
{
    RW4_PluckSlider pluck;
    RW4_PickupSlider pickup;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);

    for (float sliderPos : { 20.0f, 100.0f })
    {
        auto image = draw (pluck, slider, 200, 18, sliderPos, juce::Slider::LinearHorizontal);
        // Row 9 is the middle of the 18 high area. For sliderPos 20 the clear columns 14 and 26
        // hold the handle to columns 15 to 25.
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos, 9, juce::Colour (0xff333333)));
        EXPECT_TRUE (isBackground (image, (int) sliderPos - 6, 9));
        EXPECT_TRUE (isBackground (image, (int) sliderPos + 6, 9));

        image = draw (pickup, slider, 200, 18, sliderPos, juce::Slider::LinearHorizontal);
        // This handle is wider: it still shows its fill 5 columns to either side of the position,
        // where the other one has to end within 6.
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos - 5, 6, juce::Colour (0xff4c4c4c)));
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos + 5, 6, juce::Colour (0xff4c4c4c)));
        EXPECT_TRUE (isBackground (image, (int) sliderPos - 11, 6));
        // The dark dot on the handle's top edge.
        EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos - 1, 2, juce::Colour (0xff1a1a1a), 2));
    }

    // Both look the same enabled or disabled.
    slider.setEnabled (false);
    auto a = draw (pluck, slider, 200, 18, 50.0f, juce::Slider::LinearHorizontal);
    slider.setEnabled (true);
    auto b = draw (pluck, slider, 200, 18, 50.0f, juce::Slider::LinearHorizontal);
    // An empty rectangle needs the two images to match exactly, without the tolerance of
    // isBackground.
    EXPECT_TRUE (boundsOfDifferences (a, b).isEmpty());
}

// Widths 26 and 25 lie on either side of the switch, so the pair pins the exact limit. Column 8 is
// inside both thumbs and clear of the track in the middle; column 4 is inside the wide thumb but
// left of the narrow one's inset.
TEST (RW4_VertSlider, ThumbNarrowsAtAreasOf25PixelsOrLess)
{
    RW4_VertSlider look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    const float sliderPos = 60.0f;
    const auto thumbFill = GuiTest::composite (background, juce::Colour (0x80333333));

    // Wide thumb: 5 high from sliderPos - 6; narrow: 3 high, inset 6.
    auto image = draw (look, slider, 26, 120, sliderPos, juce::Slider::LinearVertical);
    // With sliderPos 60 the wide thumb covers rows 54 to 58 and the narrow one rows 54 to 56. Row
    // 58 is therefore painted in the first image and background in the second.
    EXPECT_TRUE (GuiTest::pixelIs (image, 8, (int) sliderPos - 5, thumbFill, 1));
    EXPECT_TRUE (GuiTest::pixelIs (image, 8, (int) sliderPos - 3, thumbFill, 1));
    EXPECT_FALSE (isBackground (image, 8, (int) sliderPos - 2));
    EXPECT_FALSE (isBackground (image, 4, (int) sliderPos - 3));

    image = draw (look, slider, 25, 120, sliderPos, juce::Slider::LinearVertical);
    EXPECT_TRUE (GuiTest::pixelIs (image, 8, (int) sliderPos - 5, thumbFill, 1));
    EXPECT_TRUE (isBackground (image, 8, (int) sliderPos - 2));
    EXPECT_TRUE (isBackground (image, 4, (int) sliderPos - 3));
}

TEST (RW4_VertSlider, TrackRunsFromTheThumbDownAndKeepsItsColoursWhenDisabled)
{
    RW4_VertSlider look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff6d9bed));
    const float sliderPos = 60.0f;

    const auto enabled = draw (look, slider, 40, 120, sliderPos, juce::Slider::LinearVertical);
    EXPECT_FALSE (isBackground (enabled, 19, 90));
    EXPECT_FALSE (isBackground (enabled, 20, 122));  // past the bottom
    EXPECT_TRUE (isBackground (enabled, 19, 30));
    EXPECT_TRUE (isBackground (enabled, 17, 90));  // 2.0 wide around x = 20

    slider.setEnabled (false);
    const auto disabled = draw (look, slider, 40, 120, sliderPos, juce::Slider::LinearVertical);
    const auto changed = boundsOfDifferences (enabled, disabled);
    // The box covers rows 53 to 59, so a recoloured track would stretch the rectangle below it and
    // fail. No change at all fails too, since the empty rectangle at 0, 0 is outside the box.
    EXPECT_TRUE (juce::Rectangle<int> (2, 53, 37, 7).contains (changed)) << changed.toString();
}

TEST (RW4_VertSlider, ValueBoxIsCentredConsolas15WithADarkFrame)
{
    RW4_VertSlider look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0xff0d0d0du);

    // Left is set first so that the last check proves a side effect: asking for the font also
    // centres the label passed in.
    box->setJustificationType (juce::Justification::left);
    const auto font = look.getLabelFont (*box);
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    EXPECT_EQ (font.getTypefaceName(), "Consolas");
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
}

// One slider with its default style serves all the cases, so the result rests on the style
// argument alone. LinearBar is a horizontal style as well, yet it has to get the same crosswise
// handle as the vertical ones.
TEST (LevelSlider, HandleIsHorizontalOnlyForTheHorizontalStyle)
{
    LevelSlider look;
    juce::Slider slider;
    const auto fill = GuiTest::composite (background, juce::Colour (0x80475266));
    const float sliderPos = 50.0f;

    auto image = draw (look, slider, 120, 30, sliderPos, juce::Slider::LinearHorizontal);
    // (sliderPos - 5, 6, 8, h - 12)
    EXPECT_TRUE (GuiTest::pixelIs (image, (int) sliderPos - 1, 15, fill, 1));
    EXPECT_TRUE (isBackground (image, (int) sliderPos + 6, 15));
    EXPECT_TRUE (isBackground (image, (int) sliderPos - 1, 3));

    for (auto style : { juce::Slider::LinearVertical, juce::Slider::LinearBarVertical,
                        juce::Slider::TwoValueVertical, juce::Slider::LinearBar })
    {
        image = draw (look, slider, 30, 120, sliderPos, style);
        // (1, sliderPos - 5, w - 2, 8)
        EXPECT_TRUE (GuiTest::pixelIs (image, 15, (int) sliderPos - 1, fill, 1)) << (int) style;
        EXPECT_TRUE (GuiTest::pixelIs (image, 5, (int) sliderPos - 1, fill, 1)) << (int) style;
        EXPECT_TRUE (isBackground (image, 15, (int) sliderPos + 6)) << (int) style;
    }
}
