/*
 * Checks the resonator control view: which slider each index gives, where the children sit, how
 * they are styled and how the input bar caption is redrawn. The fixture attaches the sliders by
 * index, runs the set-up and then gives the view its size. Tests change parameters through
 * setParameter, which passes the value on to the attached slider, or look straight at the view's
 * public members. The caption test renders the view to images and compares pixels, so it covers
 * painting as well as the caption text.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/RW4_ResControlView.h"
#include "support/GuiFixture.h"

namespace
{
    using namespace ParameterIDs;

    // The attachments the editor makes, by getSlider index.
    const struct { int index; Param parameter; } attachedSliders[] {
        { 0, inputbar }, { 1, inputmov }, { 2, nonlinear }, { 3, stiffness },
        { 10, drivergain1 }, { 11, drivergain2 }, { 12, drivergain3 }, { 13, drivergain4 },
        { 5, bar0gain }, { 6, bar1gain }, { 7, bar2gain }, { 8, bar3gain }, { 9, bar4gain },
    };

    struct ResControlViewTest : GuiTest::GuiFixture
    {
        ResControlViewTest()
        {
            for (const auto& a : attachedSliders)
                attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                    apvts, id (a.parameter), view.getSlider (a.index)));

            // Set-up has to follow the attachments: a SliderAttachment puts the parameter's text
            // conversion on the slider, and the "0.50x" check further down needs the view's own
            // format to replace it.
            view.setUpControls();
            view.setBounds (0, 0, 488, 318);
        }

        // The attachments refer to sliders inside the view, so they must be gone before the view
        // is destroyed.
        ~ResControlViewTest() override { attachments.clear(); }

        void setParameter (Param p, float realValue)
        {
            auto& param = parameter (p);
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&param);
            // The host side works with normalised values from 0 to 1, so the real value goes
            // through the parameter's own range first.
            param.setValueNotifyingHost (ranged->convertTo0to1 (realValue));
        }

        RW4_ResControlView view;
        std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
    };
}

TEST_F (ResControlViewTest, GetSliderNumbersTheSlidersAsTheEditorAttachesThem)
{
    // getSlider returns a reference and so has to give some slider for any number. Indices 4, -1
    // and 14 show the fallback to stiffness, while 5, 9, 10 and 13 pin the ends of the fader and
    // driver gain blocks.
    const struct { int index; const juce::Slider* slider; } cases[] {
        { 0, &view.inputBarSlider }, { 1, &view.inputMovSlider },
        { 2, &view.nonlinearControl.slider }, { 3, &view.stiffnessControl.slider }, { 4, &view.stiffnessControl.slider },
        { 5, &view.gainMeters[0].fader }, { 9, &view.gainMeters[4].fader },
        { 10, &view.driverGainSliders[0] }, { 13, &view.driverGainSliders[3] },
        { -1, &view.stiffnessControl.slider }, { 14, &view.stiffnessControl.slider },
    };

    for (const auto& c : cases)
        EXPECT_EQ (&view.getSlider (c.index), c.slider) << c.index;

    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (&view.getSlider (5 + k), &view.gainMeters[k].fader);

    // Each attached slider follows its own parameter.
    for (const auto& a : attachedSliders)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter (a.parameter));
        ASSERT_NE (ranged, nullptr);
        const auto range = ranged->getNormalisableRange();
        const auto value = range.convertFrom0to1 (0.75f);
        setParameter (a.parameter, value);
        // The slider holds a legal value, which may differ from the one sent. In a range of 0 to
        // 10 with steps of 1, for example, 0.75 converts to 7.5 and snaps to 8, hence the snapped
        // expectation.
        EXPECT_NEAR (view.getSlider (a.index).getValue(), range.snapToLegalValue (value), 1.0e-4) << a.index;
    }
}

TEST_F (ResControlViewTest, ChildrenSitWhereTheLayoutPutsThem)
{
    // The driver gains step down by 53 pixels and the meters step right by 40, so meter 4 starts
    // at 280 + 4 * 40 = 440.
    const struct { const juce::Component* child; juce::Rectangle<int> bounds; } cases[] {
        { &view.driverGainSliders[0], { 212, 70, 47, 47 } },
        { &view.driverGainSliders[1], { 212, 123, 47, 47 } },
        { &view.driverGainSliders[2], { 212, 176, 47, 47 } },
        { &view.driverGainSliders[3], { 212, 229, 47, 47 } },
        { &view.gainMeters[0], { 280, 85, 31, 180 } },
        { &view.gainMeters[1], { 320, 85, 31, 180 } },
        { &view.gainMeters[2], { 360, 85, 31, 180 } },
        { &view.gainMeters[3], { 400, 85, 31, 180 } },
        { &view.gainMeters[4], { 440, 85, 31, 180 } },
        { &view.limiterView, { 280, 288, 180, 17 } },
        { &view.stiffnessControl, { 38, 57, 170, 45 } },
        { &view.nonlinearControl, { 38, 127, 170, 45 } },
        { &view.inputBarSlider, { 20, 250, 110, 15 } },
        { &view.inputMovSlider, { 20, 284, 110, 15 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.child->getBounds(), c.bounds);
        EXPECT_TRUE (c.child->isVisible());
        EXPECT_EQ (c.child->getParentComponent(), &view);
    }

    // JUCE does not paint the parent behind an opaque child, so a meter can repaint without the
    // view being redrawn. In return, these components must fill their whole bounds.
    for (const auto& meter : view.gainMeters)
        EXPECT_TRUE (meter.isOpaque());
    EXPECT_TRUE (view.limiterView.isOpaque());
}

TEST_F (ResControlViewTest, ControlsAreStyledAsTheSetUpSays)
{
    for (const auto& slider : view.driverGainSliders)
    {
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (&slider.getLookAndFeel(), &view.driverGainLook);
        EXPECT_EQ (slider.findColour (juce::Slider::trackColourId).getARGB(), 0xff6d9bedu);
    }

    for (const auto* slider : { &view.inputBarSlider, &view.inputMovSlider })
    {
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (&slider->getLookAndFeel(), &view.inputLook);
    }

    for (auto* control : { &view.stiffnessControl, &view.nonlinearControl })
    {
        EXPECT_EQ (control->slider.getTextValueSuffix(), "x");
        EXPECT_EQ (control->slider.getNumDecimalPlacesToDisplay(), 2);
        EXPECT_FLOAT_EQ (control->caption.getFont().getHeight(), 15.0f);
    }

    EXPECT_EQ (view.stiffnessControl.caption.getText(), "Stiffness");
    EXPECT_EQ (view.nonlinearControl.caption.getText(), "Nonlinear");
    // The value box shows the knob's own value, not the parameter's text.
    EXPECT_EQ (view.stiffnessControl.slider.getTextFromValue (0.5), "0.50x");
}

TEST_F (ResControlViewTest, TheInputBarCaptionFollowsTheParameterAtTheNextPaint)
{
    const juce::Rectangle<int> captionArea (135, 247, 60, 20);

    auto captionPixels = [this, captionArea]
    {
        const auto image = GuiTest::snapshot (view);
        // getClippedImage shares its pixels with the full snapshot. The copy makes the stored
        // caption independent of it.
        return image.getClippedImage (captionArea).createCopy();
    };

    auto samePixels = [captionArea] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < captionArea.getHeight(); ++y)
            for (int x = 0; x < captionArea.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    std::vector<juce::Image> drawn;

    for (int bar = 0; bar < 5; ++bar)
    {
        setParameter (inputbar, (float) bar);
        EXPECT_EQ (view.getInputBarCaption(), "Bar " + juce::String (bar + 1));
        drawn.push_back (captionPixels());
    }

    // Five different captions are drawn, and the same value draws the same one.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE (samePixels (drawn[i], drawn[j])) << i << " " << j;

    // Going back to an earlier value shows that the picture depends on the parameter alone, and
    // that the differences found above were not chance variation between snapshots.
    setParameter (inputbar, 2.0f);
    EXPECT_TRUE (samePixels (captionPixels(), drawn[2]));
}
