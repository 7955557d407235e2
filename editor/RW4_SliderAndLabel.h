#pragma once

#include "editor/RW4_LAFColours.h"

// Look of the editor's small knobs: a thin arc track, a gradient ring and a
// rotating pointer, with the value printed in a monospaced font at the top
// left of its box.
class RW4_RotarySlider : public RW4_LAFColours
{
public:
    RW4_RotarySlider() = default;
    ~RW4_RotarySlider() override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // Height of the value text's font.
    float valueTextHeight = 15.0f;
};

// A rotary knob with its value to its right and a caption above the value.
// The views hold these by value, configure them once with setUp and
// setLabelText, and hand `slider` to the editor for its parameter attachment.
class RW4_SliderAndLabel : public juce::Component
{
public:
    RW4_SliderAndLabel();
    ~RW4_SliderAndLabel() override;

    // Value text: the slider's own value with numDecimalPlaces decimals and
    // suffix, read-only, valueTextHeight high; caption font captionHeight.
    // Call after the parameter attachment exists: it replaces the text the
    // attachment supplies.
    void setUp (const juce::String& suffix, int numDecimalPlaces, int valueTextHeight, float captionHeight);
    void setLabelText (const juce::String& text);

    // Greys the control out: the knob ignores the mouse, its pointer turns
    // dark and the caption is dimmed.
    void setControlEnabled (bool enabled);

    void resized() override;

    // Declared first, so that it outlives the slider it is set on.
    RW4_RotarySlider rotaryLook;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxRight };
    juce::Label caption;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_SliderAndLabel)
};
