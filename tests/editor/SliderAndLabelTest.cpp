/*
 * Tests a rotary knob with a caption, and the look that draws the knob and its value box. The
 * composite control is checked through its layout, its value text and what a drag does to an
 * attached parameter. The drawing is checked on a bare slider over white, rendered to an image and
 * sampled at points worked out from the knob's geometry. Angles run clockwise from straight up,
 * and the travel goes from 1.2 pi at the minimum to 2.8 pi at the maximum.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "editor/RW4_SliderAndLabel.h"
#include "processor/ParameterIDs.h"
#include "support/GuiFixture.h"

namespace
{
    const auto knobTrack = juce::Colour (0xff687373);
    const auto background = juce::Colour (0xffffffff);

    // A bare knob drawn by the look over a white panel.
    struct KnobPanel : juce::Component
    {
        // The slider is set up by hand with the look, the track colour and a range of 0 to 1, so
        // the value passed in is directly the fraction of the travel.
        KnobPanel (int width, int height, double proportion)
        {
            setBounds (0, 0, width, height);
            slider.setLookAndFeel (&look);
            slider.setColour (juce::Slider::trackColourId, knobTrack);
            slider.setRange (0.0, 1.0);
            slider.setValue (proportion, juce::dontSendNotification);
            addAndMakeVisible (slider);
            slider.setBounds (getLocalBounds());
        }

        // A slider keeps only a pointer to its look, so the pointer is cleared while both members
        // are still alive.
        ~KnobPanel() override { slider.setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override { g.fillAll (background); }

        // Declared before the slider, so it is built first and destroyed last.
        RW4_RotarySlider look;
        juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    };

    // A point at the given angle (radians clockwise from up) and distance
    // from a centre.
    juce::Point<int> polar (float cx, float cy, float angle, float distance)
    {
        // Image y grows downwards, hence the minus before the cosine. With centre (100, 100),
        // angle 1.2 pi and distance 35 the point is (79.4, 128.3), and floor picks the pixel (79,
        // 128) that contains it.
        return { (int) std::floor (cx + distance * std::sin (angle)), (int) std::floor (cy - distance * std::cos (angle)) };
    }

    bool isInked (const juce::Image& image, juce::Point<int> p)
    {
        // The margin of 40 keeps faint edge blending from counting as ink.
        return GuiTest::channelDistance (image.getPixelAt (p.x, p.y), background) > 40;
    }

    // Among the pixels around p, the one darkest by its red channel.
    juce::Colour darkestAround (const juce::Image& image, juce::Point<int> p)
    {
        // Searching 3 x 3 pixels makes up for the rounding in polar and for soft arc edges. If
        // nothing is darker than white, white comes back. Points have to lie at least one pixel
        // inside the image, because a read outside it gives a colour with red 0, which would win.
        auto darkest = background;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const auto c = image.getPixelAt (p.x + dx, p.y + dy);
                if (c.getRed() < darkest.getRed())
                    darkest = c;
            }
        return darkest;
    }
}

class SliderAndLabelTest : public GuiTest::GuiFixture
{
protected:
    RW4_SliderAndLabel control;
};

TEST_F (SliderAndLabelTest, ConstructionGivesTheFrameworkKnobWithItsLookAndTrackColour)
{
    EXPECT_EQ (control.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (control.slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (control.slider.getTextBoxWidth(), 80);
    EXPECT_EQ (control.slider.getTextBoxHeight(), 20);
    // The travel is 1.6 pi long and leaves a gap at the bottom, from lower right to lower left.
    const auto rotary = control.slider.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.2f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.8f);
    EXPECT_EQ (&control.slider.getLookAndFeel(), &control.rotaryLook);
    EXPECT_EQ (control.slider.findColour (juce::Slider::trackColourId).getARGB(), 0xff687373u);
    EXPECT_EQ (control.caption.getJustificationType(), juce::Justification (juce::Justification::left));
    EXPECT_TRUE (control.caption.getText().isEmpty());
    EXPECT_TRUE (control.slider.isVisible() && control.caption.isVisible());
    // This is the height before setUp has been called; setUp replaces it.
    EXPECT_FLOAT_EQ (control.rotaryLook.valueTextHeight, 15.0f);
}

TEST_F (SliderAndLabelTest, LayoutPutsTheCaptionBesideTheKnob)
{
    struct Case { int w, h; };
    for (auto c : { Case { 140, 40 }, Case { 160, 60 }, Case { 100, 30 } })
    {
        control.setSize (c.w, c.h);
        // The slider is as wide as its height plus 85, which leaves room for the 80 pixel value
        // box beside a square knob. At 140 x 40 the slider is 125 wide, and the caption starts at
        // 46 with width 85, above the value box. The caption stays 30 high whatever the control's
        // height.
        EXPECT_EQ (control.slider.getBounds(), juce::Rectangle<int> (1, 1, c.h + 85, c.h));
        EXPECT_EQ (control.caption.getBounds(), juce::Rectangle<int> (c.h + 6, 1, c.w - c.h - 15, 30));
    }
}

TEST_F (SliderAndLabelTest, SetUpShowsTheSlidersOwnValueReadOnlyAfterAnAttachment)
{
    // An attachment installs its own text conversion on the slider. setUp therefore has to run
    // after it, or the suffix and the number of decimals would be lost.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (apvts, "filtersustain", control.slider);
    control.setUp (" x", 2, 17, 16.0f);
    control.setLabelText ("Sustain");
    control.slider.setValue (0.5);

    EXPECT_EQ (control.slider.getTextFromValue (0.5), "0.50 x");
    EXPECT_EQ (control.slider.getTextFromValue (0.123), "0.12 x");
    EXPECT_FALSE (control.slider.isTextBoxEditable());
    EXPECT_FLOAT_EQ (control.rotaryLook.valueTextHeight, 17.0f);
    EXPECT_FLOAT_EQ (control.caption.getFont().getHeight(), 16.0f);
    EXPECT_EQ (control.caption.getFont().getStyleFlags(), juce::Font::plain);
    EXPECT_EQ (control.caption.findColour (juce::Label::textColourId).getARGB(), 0xffbfbfbfu);
    EXPECT_EQ (control.caption.getText(), "Sustain");

    // The framework's value box shows the same text.
    control.setSize (160, 40);
    // The slider makes its value box itself as a child label, so it can only be found by searching
    // the children.
    for (auto* child : control.slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_EQ (box->getText(), "0.50 x");
            EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getAlpha(), 0);
        }

    control.setUp ("Hz", 0, 15, 0.0f);
    // The expected text uses the framework's own rounding, so the test does not depend on which
    // way a half goes.
    EXPECT_EQ (control.slider.getTextFromValue (0.5), juce::String (juce::roundToInt (0.5)) + "Hz");
    // A font height of 0 is not kept: the framework raises it to its minimum of 0.1.
    EXPECT_FLOAT_EQ (control.caption.getFont().getHeight(), 0.1f);
}

TEST_F (SliderAndLabelTest, DisablingDimsTheCaptionAndStopsDragsUntilEnabledAgain)
{
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (apvts, "filtersustain", control.slider);
    control.setUp ("", 2, 15, 16.0f);
    control.setSize (140, 40);
    control.slider.setValue (0.5);
    // Attached after the value is set to 0.5, so that change is not among the events.
    GuiTest::ParameterSpy spy (parameter (ParameterIDs::filtersustain));
    GuiTest::Mouse mouse (control);

    control.setControlEnabled (false);
    EXPECT_FALSE (control.slider.isEnabled());
    EXPECT_EQ (control.caption.findColour (juce::Label::textColourId).getARGB(), 0xff888888u);
    // An upward drag over the knob, which would raise the value if the control were enabled. The
    // same drag is repeated below after enabling, to show that the path itself does reach the
    // knob.
    mouse.dragThrough ({ { 20.0f, 30.0f }, { 20.0f, 10.0f } });
    EXPECT_DOUBLE_EQ (control.slider.getValue(), 0.5);
    EXPECT_TRUE (spy.events.empty());

    control.setControlEnabled (true);
    EXPECT_EQ (control.caption.findColour (juce::Label::textColourId).getARGB(), 0xffbfbfbfu);
    mouse.dragThrough ({ { 20.0f, 30.0f }, { 20.0f, 10.0f } });
    EXPECT_GT (control.slider.getValue(), 0.5);
    // The whole drag has to be one gesture for the host. The number of value changes within it
    // depends on the mouse moves, so only its being above zero is checked.
    EXPECT_EQ (spy.count (GuiTest::ParameterSpy::Kind::gestureStart), 1);
    EXPECT_EQ (spy.count (GuiTest::ParameterSpy::Kind::gestureEnd), 1);
    EXPECT_GT (spy.count (GuiTest::ParameterSpy::Kind::valueChange), 0);
}

TEST (RW4_RotarySlider, ValueFontIsConsolasAtTheValueHeightTopLeft)
{
    RW4_RotarySlider look;
    look.valueTextHeight = 16.0f;
    juce::Label box;
    box.setFont (juce::Font (12.0f, juce::Font::bold));
    box.setJustificationType (juce::Justification::centred);

    // getLabelFont takes the bold style from the label but replaces the height and the typeface.
    // It also changes the label itself, setting its justification to the left.
    const auto font = look.getLabelFont (box);
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
    EXPECT_EQ (font.getTypefaceName(), "Consolas");
    EXPECT_TRUE (font.isBold());
    EXPECT_EQ (box.getJustificationType(), juce::Justification (juce::Justification::left));

    look.valueTextHeight = 0.0f;
    EXPECT_FLOAT_EQ (look.getLabelFont (box).getHeight(), 0.1f);
}

TEST (RW4_RotarySlider, ValueBoxReachesTenPixelsBelowTheKnobArea)
{
    RW4_RotarySlider look;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxRight);
    slider.setLookAndFeel (&look);

    for (int h : { 24, 40, 60 })
    {
        slider.setBounds (0, 0, h + 85, h);
        // The base class is called by name to get the layout before the look's changes, as the
        // reference for what has to stay the same.
        const auto framework = look.juce::LookAndFeel_V2::getSliderLayout (slider);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, framework.sliderBounds);
        EXPECT_EQ (layout.textBoxBounds.getBottom(), layout.sliderBounds.getHeight() + 10);
        // Moving the bottom edge leaves the top where the framework put it, unless the top would
        // then lie below the new bottom. In that case the top moves up with it and the box has no
        // height.
        EXPECT_EQ (layout.textBoxBounds.getY(), juce::jmin (framework.textBoxBounds.getY(), layout.sliderBounds.getHeight() + 10));
        EXPECT_EQ (layout.textBoxBounds.getX(), framework.textBoxBounds.getX());
        EXPECT_EQ (layout.textBoxBounds.getWidth(), framework.textBoxBounds.getWidth());
    }

    slider.setLookAndFeel (nullptr);
}

TEST (RW4_RotarySlider, PointerPointsAtTheValueAndDarkensWhenDisabled)
{
    // 200 x 200: W = 196, r = 98; the pointer runs from 14.7 to 58.8 from the
    // centre (100, 100), 4.9 wide.
    KnobPanel panel (200, 200, 0.5);  // straight up
    auto image = GuiTest::snapshot (panel);
    // These pixels are 40 and 20 above the centre, within the pointer's length and its half width
    // of 2.45.
    EXPECT_TRUE (GuiTest::pixelIs (image, 99, 60, juce::Colour (0xff999999)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 100, 80, juce::Colour (0xff999999)));
    EXPECT_TRUE (GuiTest::pixelIs (image, 99, 125, background));  // nothing points down

    juce::Component parent;
    parent.addAndMakeVisible (panel);
    parent.setEnabled (false);  // a disabled parent disables the knob
    image = GuiTest::snapshot (panel);
    // 0x4c is 76, about half of the enabled pointer's 0x99, which is 153.
    EXPECT_TRUE (GuiTest::pixelIs (image, 99, 60, juce::Colour (0xff4c4c4c)));
    parent.removeChildComponent (&panel);

    KnobPanel atStart (200, 200, 0.0);  // 1.2 pi: down and to the left
    image = GuiTest::snapshot (atStart);
    // The distance 35 lies well between the pointer's ends at 14.7 and 58.8. The second check
    // shows that the place straight up is now empty.
    const auto onPointer = polar (100.0f, 100.0f, 1.2f * juce::MathConstants<float>::pi, 35.0f);
    EXPECT_TRUE (GuiTest::pixelIs (image, onPointer.x, onPointer.y, juce::Colour (0xff999999), 2));
    EXPECT_TRUE (GuiTest::pixelIs (image, 99, 60, background));
}

TEST (RW4_RotarySlider, TrackArcsSplitAtTheValue)
{
    const auto pi = juce::MathConstants<float>::pi;
    const float arcRadius = 97.0f;  // r - 1

    struct Case { double proportion; float valueAngle; float restAngle; };
    // The value sits at 1.2 pi plus the proportion times 1.6 pi: 2.0 pi for 0.5 and 1.6 pi for
    // 0.25. Each case samples one angle before that point and one after it.
    for (auto c : { Case { 0.5, 1.6f * pi, 2.4f * pi }, Case { 0.25, 1.4f * pi, 2.2f * pi } })
    {
        KnobPanel panel (200, 200, c.proportion);
        const auto image = GuiTest::snapshot (panel);

        // The rest of the track is a neutral near-black; the value part is
        // the cyan-grey track colour (the gradient's centre is far away here).
        const auto rest = darkestAround (image, polar (100.0f, 100.0f, c.restAngle, arcRadius));
        const auto value = darkestAround (image, polar (100.0f, 100.0f, c.valueAngle, arcRadius));
        SCOPED_TRACE (c.proportion);
        EXPECT_LT (rest.getRed(), 140);
        EXPECT_EQ (rest.getRed(), rest.getGreen());
        EXPECT_LT (value.getRed(), 200);
        // The track colour has red 0x68 and green 0x73, so more green than red tells the value
        // part from the neutral rest.
        EXPECT_GT (value.getGreen(), value.getRed());
    }

    // At the minimum the value part is empty and the rest spans the range.
    KnobPanel atStart (200, 200, 0.0);
    const auto image = GuiTest::snapshot (atStart);
    // Left, top and right of the circle, all inside the travel from 1.2 pi to 2.8 pi.
    for (float angle : { 1.5f * pi, 2.0f * pi, 2.5f * pi })
    {
        const auto c = darkestAround (image, polar (100.0f, 100.0f, angle, arcRadius));
        EXPECT_EQ (c.getRed(), c.getGreen()) << angle;
        EXPECT_LT (c.getRed(), 140) << angle;
    }
}

TEST (RW4_RotarySlider, RingFollowsTheWidthWhileTheArcsFollowTheSmallerSide)
{
    // 200 x 100: W = 196, H = 96, r = 48, arcs at radius 47; the ring's
    // diameter is 0.65 W = 127.4, wider than the arcs.
    KnobPanel panel (200, 100, 0.5);
    const auto image = GuiTest::snapshot (panel);

    // The scan runs along the row through the centre, from the left edge inwards. The arcs reach
    // only to x = 53 there, so ink near 36 can come only from the ring.
    int leftmost = -1;
    for (int x = 0; x < 100 && leftmost < 0; ++x)
        if (isInked (image, { x, 50 }))
            leftmost = x;

    const float ringLeft = 100.0f - 127.4f / 2.0f;  // 36.3
    // This accepts 34.8 to 36.8, which allows for the ring's line width and soft edge.
    EXPECT_NEAR ((float) leftmost, ringLeft - 0.5f, 1.0f);
    // The pixel (50, 2) is about 69 from the centre, outside the ring's radius of 63.7 as well, so
    // ink here would mean arcs sized by the width.
    EXPECT_FALSE (isInked (image, { 100 - 47 - 3, 2 }));  // nothing of the arcs beyond their radius
}

TEST (RW4_RotarySlider, TinyKnobAreaDrawsNoTrack)
{
    // Area 6 x 6: a = 0, so no arc; the knob drawn at minimum and maximum
    // must look the same apart from the pointer, which is under a pixel.
    KnobPanel low (6, 6, 0.0), high (6, 6, 1.0);
    const auto a = GuiTest::snapshot (low);
    const auto b = GuiTest::snapshot (high);
    int differing = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            differing += GuiTest::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 30 ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
