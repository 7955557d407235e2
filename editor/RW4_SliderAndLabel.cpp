/*
 * Draws a small rotary knob and lays it out with its value text and caption. The look supplies the
 * font, the box and the drawing whenever the slider asks for them, reading the text height that
 * setUp stored in it. The component owns look, slider and caption together; setUp and setLabelText
 * configure them, and setControlEnabled later changes only the enabled state and the caption's
 * colour.
 */
#include "editor/RW4_SliderAndLabel.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

RW4_RotarySlider::~RW4_RotarySlider() = default;

juce::Font RW4_RotarySlider::getLabelFont (juce::Label& label)
{
    // The framework asks for this font whenever it paints the value box, so
    // the value text always sits at the top left of its box.
    label.setJustificationType (juce::Justification::left);

    auto font = label.getFont();
    font.setHeight (juce::jlimit (0.1f, 10000.0f, valueTextHeight));
    font.setTypefaceName (Fonts::monospacedFamily);
    return font;
}

juce::Label* RW4_RotarySlider::createSliderTextBox (juce::Slider& slider)
{
    // The base class gives the box the slider's outline colour, so the outline is made transparent
    // only after that call.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    box->setColour (juce::Label::outlineColourId, juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.0f));
    return box;
}

juce::Slider::SliderLayout RW4_RotarySlider::getSliderLayout (juce::Slider& slider)
{
    // Only the bottom edge moves, so the box grows taller: with a 50-pixel knob area, a box from
    // 15 to 35 then spans 15 to 60.
    auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);
    // The value box reaches down to 10 pixels below the knob area, so the
    // caption above it and the value share one column.
    layout.textBoxBounds.setBottom (layout.sliderBounds.getHeight() + 10);
    return layout;
}

void RW4_RotarySlider::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    using PaletteColours::grey;

    const auto areaWidth = juce::jmax ((float) width - 4.0f, 0.0f);
    const auto areaHeight = juce::jmax ((float) height - 4.0f, 0.0f);
    const auto radius = juce::jmin (areaWidth, areaHeight) / 2.0f;
    const auto arcRadius = radius - 1.0f;
    const auto centreX = (float) x + 2.0f + areaWidth / 2.0f;
    const auto centreY = (float) y + 2.0f + areaHeight / 2.0f;
    // Maps sliderPos 0..1 linearly onto the sweep, clockwise from the top. With a sweep from 1.2
    // pi to 2.8 pi, 0.5 gives 2 pi, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType arcStroke (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // An area 6 pixels or less across leaves no radius for the arcs, so they are skipped.
    if (arcRadius > 0.0f)
    {
        juce::Path rest;
        rest.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, angle, rotaryEndAngle, true);
        g.setColour (grey (0.05f));
        g.strokePath (rest, arcStroke);

        juce::Path value;
        value.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
        const auto track = slider.findColour (juce::Slider::trackColourId);
        // The gradient points are fixed in the slider's coordinates.
        g.setGradientFill (juce::ColourGradient (track.withBrightness (0.1f), 20.0f, 50.0f, track, 60.0f, 50.0f, true));
        g.strokePath (value, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto w = (float) width;
    const auto h = (float) height;
    g.setGradientFill (juce::ColourGradient (grey (0.3f), 0.5f * w, 0.3f * w, grey (0.02f), 0.5f * w, 0.99f * h, false));
    const auto ringDiameter = 0.65f * areaWidth;
    g.drawEllipse (centreX - ringDiameter / 2.0f, centreY - ringDiameter / 2.0f, ringDiameter, ringDiameter, 1.0f);

    juce::Path pointer;
    // Drawn around the origin pointing up, then rotated, then moved to the centre; moving it first
    // would swing it around the component's corner. With a radius of 23 it reaches from 3.45 to
    // 13.8 pixels off the centre.
    pointer.addRoundedRectangle (-0.025f * radius, -0.6f * radius, 0.05f * radius, 0.45f * radius, 2.5f);
    g.setColour (slider.isEnabled() ? grey (0.6f) : grey (0.3f));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}

RW4_SliderAndLabel::RW4_SliderAndLabel()
{
    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
    slider.setLookAndFeel (&rotaryLook);
    slider.setColour (juce::Slider::trackColourId, paletteShade.withBrightness (0.45f));
    caption.setJustificationType (juce::Justification::left);
}

RW4_SliderAndLabel::~RW4_SliderAndLabel() = default;

void RW4_SliderAndLabel::setUp (const juce::String& suffix, int numDecimalPlaces, int valueTextHeight, float captionHeight)
{
    rotaryLook.valueTextHeight = (float) valueTextHeight;
    slider.setTextValueSuffix (suffix);
    // The box shows the slider's own value, not the parameter's text.
    slider.textFromValueFunction = nullptr;
    // Must follow the reset of the text function, which would otherwise supply the text and ignore
    // this count. The call also refreshes the box.
    slider.setNumDecimalPlacesToDisplay (numDecimalPlaces);
    slider.setTextBoxIsEditable (false);
    caption.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, captionHeight), juce::Font::plain));
    // Sets the bright caption colour whatever the enabled state, so a setUp after
    // setControlEnabled (false) undoes the dimming.
    caption.setColour (juce::Label::textColourId, paletteText);
}

void RW4_SliderAndLabel::setLabelText (const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
}

void RW4_SliderAndLabel::setControlEnabled (bool enabled)
{
    slider.setEnabled (enabled);
    caption.setColour (juce::Label::textColourId, enabled ? paletteText : PaletteColours::dimmed (paletteText));
    caption.repaint();
}

void RW4_SliderAndLabel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // With the slider's default 80-pixel value box, the box starts at 1 + h + 85 - 80 = h + 6,
    // which is also the caption's left edge. A different box width breaks that alignment.
    slider.setBounds (1, 1, h + 85, h);
    caption.setBounds (h + 6, 1, w - h - 15, 30);
}
