/*
 * Draws the frames, tracks and handles of the editor's straight sliders. The framework calls a
 * look's drawLinearSlider while the slider paints and passes the thumb position as sliderPos, in
 * pixels inside the slider. The shapes are built anew each time and nothing is kept between
 * paints. Many offsets are fixed pixels, not fractions of the area, so a slider's size in its view
 * and the numbers here have to be changed together.
 */
#include "editor/RW4_LinearSliders.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

using PaletteColours::grey;

namespace
{
    // Returns the path by value, so a handle can be filled and then outlined from the same shape.
    juce::Path roundedRectangle (float x, float y, float w, float h, float cornerSize)
    {
        juce::Path path;
        path.addRoundedRectangle (x, y, w, h, cornerSize);
        return path;
    }

    void strokeRoundedRectangle (juce::Graphics& g, juce::Colour colour, float thickness,
                                 float x, float y, float w, float h, float cornerSize)
    {
        g.setColour (colour);
        g.strokePath (roundedRectangle (x, y, w, h, cornerSize), juce::PathStrokeType (thickness));
    }
}

void RW4_HorizSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto w = (float) width;
    const auto h = (float) height;

    // Two nested frames, the inner one 2 in at either end: with x = 8 and w = 100 the outer spans
    // 0 to 114 and the inner 2 to 112.
    strokeRoundedRectangle (g, grey (0.1f), 1.0f, fx - 8.0f, fy + 0.5f, w + 14.0f, h - 1.5f, 7.0f);
    strokeRoundedRectangle (g, grey (0.2f), 1.0f, fx - 6.0f, fy + 2.0f, w + 10.0f, h - 4.5f, 5.0f);

    // The track runs from x = 6 to 6 + sliderPos: it ends past the thumb's
    // centre and is never empty.
    const auto light = PaletteColours::lightAccent();
    // The gradient is tied to the slider's width, not to the track's length, so moving the thumb
    // right uncovers brighter colour instead of stretching it.
    g.setGradientFill (juce::ColourGradient (light.withBrightness (0.1f), 0.0f, 0.0f, light, w + 5.0f, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (6.0f, (float) (height / 2) - 0.7f, sliderPos, 1.4f));

    // At sliderPos 50 the circle spans x = 44 to 56, which is also where the track ends. Its fill
    // is translucent, so the track has to be drawn first to show through.
    const juce::Rectangle<float> thumb (sliderPos - 6.0f, 1.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.6f));
    g.fillEllipse (thumb);
    g.setColour (slider.isEnabled() ? grey (0.5f) : grey (0.2f));
    g.drawEllipse (thumb, 1.0f);
}

void RW4_PluckSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                        float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    // Corner size 5 is more than half the width of 8; the path limits it to 4 across, which rounds
    // the ends fully.
    const auto handle = roundedRectangle (sliderPos - 4.0f, 1.0f, 8.0f, 16.0f, 5.0f);
    g.setColour (grey (0.2f));
    g.fillPath (handle);
    g.setColour (juce::Colour::fromFloatRGBA (0.6f, 0.6f, 0.6f, 0.7f));
    g.strokePath (handle, juce::PathStrokeType (0.8f));
}

void RW4_PickupSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                         float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const auto handle = roundedRectangle (sliderPos - 9.0f, 3.0f, 18.0f, 7.0f, 3.0f);
    g.setColour (grey (0.3f));
    g.fillPath (handle);
    g.setColour (grey (0.6f));
    g.strokePath (handle, juce::PathStrokeType (0.6f));

    // A small dark dot centred on the handle's top edge.
    g.setColour (grey (0.1f));
    g.drawEllipse (sliderPos - 1.0f, 1.0f, 3.0f, 3.0f, 2.0f);
}

juce::Font RW4_VertSlider::getLabelFont (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);

    // This is a copy: the label's own font stays as it was.
    auto font = label.getFont();
    font.setHeight (15.0f);
    font.setTypefaceName (Fonts::monospacedFamily);
    return font;
}

juce::Label* RW4_VertSlider::createSliderTextBox (juce::Slider& slider)
{
    // The slider that asked for the box takes ownership of it.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    box->setColour (juce::Label::outlineColourId, paletteDark);
    return box;
}

void RW4_VertSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto w = (float) width;
    const auto h = (float) height;

    strokeRoundedRectangle (g, grey (0.04f), 1.0f, fx + 10.0f, fy - 4.0f, w - 20.0f, h + 2.0f, 7.0f);
    strokeRoundedRectangle (g, grey (0.14f), 1.0f, fx + 12.0f, fy - 2.0f, w - 24.0f, h - 2.0f, 5.0f);

    // The track runs from the thumb down past the bottom; the gradient's
    // radius is the area's height, measured along x.
    const auto track = slider.findColour (juce::Slider::trackColourId);
    // The track is 5% of the width but at least 1.4: a width of 35 gives 1.75, a width of 20 gives
    // 1.4.
    const auto halfThickness = juce::jmax (0.7f, 0.025f * w);
    g.setGradientFill (juce::ColourGradient (track, 0.0f, 0.0f, track.withBrightness (0.12f), h, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (w / 2.0f - halfThickness, sliderPos, 2.0f * halfThickness, h - sliderPos + 5.0f));

    // Sliders up to 25 wide get a thinner thumb, inset by 6 instead of 3. Both forms end above
    // sliderPos, where the track starts.
    const auto thumb = width > 25 ? roundedRectangle (3.0f, sliderPos - 6.0f, w - 6.0f, 5.0f, 3.0f)
                                  : roundedRectangle (6.0f, sliderPos - 6.0f, w - 12.0f, 3.0f, 3.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.5f));
    g.fillPath (thumb);
    g.setColour (slider.isEnabled() ? grey (0.3f) : grey (0.1f));
    g.strokePath (thumb, juce::PathStrokeType (1.0f));
}

void LevelSlider::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float sliderPos,
                                    float, float, juce::Slider::SliderStyle style, juce::Slider&)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // Any style other than LinearHorizontal gets the upright fader's handle, which lies across the
    // width.
    const auto handle = style == juce::Slider::LinearHorizontal
                            ? roundedRectangle (sliderPos - 5.0f, 6.0f, 8.0f, h - 12.0f, 4.0f)
                            : roundedRectangle (1.0f, sliderPos - 5.0f, w - 2.0f, 8.0f, 4.0f);

    // Only the hue follows the palette; at half opacity the meter stays visible through the
    // handle.
    g.setColour (juce::Colour (paletteAccent.getHue(), 0.3f, 0.4f, 0.5f));
    g.fillPath (handle);
    g.setColour (grey (0.4f));
    g.strokePath (handle, juce::PathStrokeType (0.8f));
}
