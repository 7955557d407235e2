#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Numeric field for the rigidity of the selected bar (the state properties
// "bar0stiffness" to "bar4stiffness", 0..100), edited by dragging up or down:
// 0.2 per pixel, so the whole range takes 500 pixels. A drag changes only the
// dial; its release writes the property once, and only if the drag changed
// the value, since every write makes the model rebuild.
class RW4_ResDial : public juce::Component
{
public:
    explicit RW4_ResDial (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_ResDial() override;

    // Points the dial at a bar and shows its rigidity; an index outside 0..4
    // keeps the shown value and makes a release write nothing.
    void setBar (int bar);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    float getValue() const noexcept { return value; }
    int getBar() const noexcept { return bar; }
    bool isDragging() const noexcept { return dragging; }

    static constexpr float maximumValue = 100.0f;

private:
    bool isBarIndex() const noexcept { return bar >= 0 && bar < 5; }

    juce::AudioProcessorValueTreeState& apvts;
    float value = 0.0f;
    float lastMouseY = 0.0f;
    int bar = 0;
    bool dragging = false;
    // The value when the press began (or when the bar changed during it).
    float valueBeforeDrag = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_ResDial)
};
