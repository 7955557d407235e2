#pragma once

#include "editor/RW4_LinearSliders.h"

// Display widgets fed by the editor's timer. Each holds plain floats that the
// timer raises and that every paint lets decay by a fixed step, so a display
// falls back to rest on its own when the engine goes quiet.

// A bar's gain fader laid over its two-column level meter (60 dB scale).
class RW4_GainMeters : public juce::Component
{
public:
    RW4_GainMeters();
    ~RW4_GainMeters() override;

    // Raises the two held levels from linear peak values; never lowers them.
    void setLevels (float a, float b);

    // The position on the 60 dB scale of a linear level: 0 at -60 dB or less,
    // 1 at 0 dB and above.
    static float levelToScale (float linear);

    void paint (juce::Graphics&) override;
    void resized() override;

    float getLevelA() const noexcept { return levelA; }
    float getLevelB() const noexcept { return levelB; }
    bool isVertical() const noexcept { return vertical; }

    static constexpr float decayPerPaint = 0.015f;

    // Declared first, so that it outlives the fader it is set on.
    LevelSlider levelLook;
    juce::Slider fader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

private:
    float levelA = 0.0f;
    float levelB = 0.0f;
    bool vertical = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_GainMeters)
};

// A round blue light that flashes when its bar is excited and fades out.
class RW4_IntensityLight : public juce::Component
{
public:
    RW4_IntensityLight() = default;
    ~RW4_IntensityLight() override;

    void paint (juce::Graphics&) override;

    static constexpr float decayPerPaint = 0.04f;

    // Brightness of the light; the editor's timer raises it.
    float intensity = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_IntensityLight)
};

// A horizontal bar with a marker showing how far the output limiters reduce
// the gain.
class RW4_LimiterView : public juce::Component
{
public:
    RW4_LimiterView() = default;
    ~RW4_LimiterView() override;

    void paint (juce::Graphics&) override;

    static constexpr float decayPerPaint = 0.01f;

    // Amount of limiting, 0 (none) to 1; the editor's timer sets it.
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_LimiterView)
};
