#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// On/off switch for a setting that is a property of the parameter state tree
// rather than an automatable parameter. A click or drag writes the integer 0
// or 1 into the tree and nothing else: the switch shows a new state only when
// its owner view, told by the editor's tree listener, calls setOn, which
// slides the knob over in a short animation.
class RW4_SlideOnOff : public juce::Component,
                       private juce::Timer
{
public:
    explicit RW4_SlideOnOff (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_SlideOnOff() override;

    // The state property written by the mouse; every owner sets it once.
    void setPropertyId (const juce::Identifier& id);

    // Shows the given state, sliding the knob there; writes nothing.
    void setOn (bool on);

    // A disabled switch ignores the mouse and is drawn without its tint.
    void setSwitchEnabled (bool enabled);

    bool isOn() const noexcept { return on; }
    bool isSwitchEnabled() const noexcept { return switchEnabled; }
    float getKnobPosition() const noexcept { return knobPosition; }
    const juce::Identifier& getPropertyId() const noexcept { return propertyId; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Knob travel, in pixels from the switch's left edge.
    static constexpr float knobOffPosition = 1.0f;
    static constexpr float knobOnPosition = 20.0f;
    static constexpr float knobStep = 3.1f;
    static constexpr int animationPeriodMs = 33;

private:
    void setPropertyFromMouseX (float x);
    void timerCallback() override;

    juce::AudioProcessorValueTreeState& apvts;
    juce::Identifier propertyId;
    float knobPosition = knobOffPosition;
    float lastMouseX = 0.0f;
    bool on = false;
    bool switchEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_SlideOnOff)
};
