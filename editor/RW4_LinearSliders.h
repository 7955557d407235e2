#pragma once

#include "editor/RW4_LAFColours.h"

// Looks of the editor's straight sliders, one per kind of control. Each
// replaces the framework's linear-slider drawing; the sliders themselves are
// plain framework sliders owned by the views, each declared after its look.

// Horizontal sliders with a thin blue track (filter envelope, resonator input).
class RW4_HorizSlider : public RW4_LAFColours
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

// The handle marking the pluck position on the string picture.
class RW4_PluckSlider : public RW4_LAFColours
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

// The handle marking the pickup position on the string picture.
class RW4_PickupSlider : public RW4_LAFColours
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

// Vertical sliders with a monospaced, centred value box.
class RW4_VertSlider : public RW4_LAFColours
{
public:
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};

// The bar-gain fader's handle, drawn over the level meter.
class LevelSlider : public RW4_LAFColours
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
