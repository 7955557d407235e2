#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/RW4_LinearSliders.h"
#include "editor/RW4_Meters.h"
#include "editor/RW4_SliderAndLabel.h"
#include "processor/ParameterIDs.h"

// The controls that act on the resonator as a whole and on the four outputs:
// the global spring stiffness and nonlinearity, the bar the excitation drives
// and its sweep rate, the excitation's direct share in each output, the five
// bar faders with their level meters and the limiter activity bar. Shown on
// both pages. It has no mouse handling and no listeners: the editor attaches
// its sliders and its timer feeds the meters.
class RW4_ResControlView : public juce::Component
{
public:
    static constexpr int numBars = ParameterIDs::numBars;
    static constexpr int numDriverGains = 4;

    RW4_ResControlView();
    ~RW4_ResControlView() override;

    // Called once by the editor: adds and styles the children.
    void setUpControls();

    // 0 "inputbar", 1 "inputmov", 2 "nonlinear", 3 "stiffness", 4 the
    // "Stiffness" knob again (not attached), 5..9 the faders of bars 0..4,
    // 10..13 the driver gains to outputs 1..4. Any other index gives the
    // "Stiffness" knob, as 4 does.
    juce::Slider& getSlider (int index);

    // The caption drawn beside the input bar slider: "Bar 1" .. "Bar 5".
    juce::String getInputBarCaption() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    RW4_GainMeters gainMeters[numBars];
    RW4_LimiterView limiterView;
    RW4_SliderAndLabel stiffnessControl;
    RW4_SliderAndLabel nonlinearControl;
    // Each look is declared before the sliders it is set on, so it outlives them.
    RW4_RotarySlider driverGainLook;
    juce::Slider driverGainSliders[numDriverGains];
    RW4_HorizSlider inputLook;
    juce::Slider inputBarSlider;
    juce::Slider inputMovSlider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_ResControlView)
};
