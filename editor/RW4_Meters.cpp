/*
 * Paints the level meters, the excitation light and the limiter marker. Values are raised from
 * outside, and each paint lowers them by one step before drawing, so the speed of the fall depends
 * on how often the widgets are painted. No paint here asks for the next one: setLevels() repaints
 * the gain meter, while code that writes intensity or level directly has to call repaint() itself.
 */
#include "editor/RW4_Meters.h"

#include <cmath>

#include "editor/Palette.h"

using PaletteColours::grey;

namespace
{
    // Lowers a displayed value by one paint's step, landing on exactly 0. The
    // values are written from outside; one that is not a number goes dark
    // rather than reaching the path code.
    void decay (float& value, float threshold, float step, float floor)
    {
        if (! std::isfinite (value))
            value = 0.0f;

        // Values at or below the threshold are left alone. With step 0.04 and floor 0.001, 0.50
        // becomes 0.46, while 0.03 would become -0.01 and is set to 0.
        if (value > threshold)
        {
            value -= step;

            if (value < floor)
                value = 0.0f;
        }
    }

    constexpr int meterSegments = 30;
}

RW4_GainMeters::RW4_GainMeters()
{
    addAndMakeVisible (fader);
    fader.setLookAndFeel (&levelLook);
}

RW4_GainMeters::~RW4_GainMeters() = default;

// The lower clamp keeps log10 away from zero and negative input. A level of 0.1 is -20 dB and
// gives about 0.667.
float RW4_GainMeters::levelToScale (float linear)
{
    // 0.0166667 is 1/60: one unit of the scale per 60 dB.
    return 20.0f * std::log10 (juce::jlimit (0.001f, 1.0f, linear)) * 0.0166667f + 1.0f;
}

void RW4_GainMeters::setLevels (float a, float b)
{
    // A NaN level fails both comparisons and leaves the held value alone.
    const auto scaleA = levelToScale (a);
    const auto scaleB = levelToScale (b);

    if (scaleA > levelA)
        levelA = scaleA;

    if (scaleB > levelB)
        levelB = scaleB;

    // Needed even when neither level rose: the held values fall only in paint(), so silence must
    // keep repainting too.
    repaint();
}

void RW4_GainMeters::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The fader reaches past the component's edges and is clipped by it.
    if (w <= h)
    {
        fader.setBounds (0, -5, w, h + 10);
        vertical = true;
    }
    else
    {
        // LevelSlider chooses its handle by this style; the fader starts out as LinearVertical.
        fader.setSliderStyle (juce::Slider::LinearHorizontal);
        fader.setBounds (-4, -3, w + 8, h + 6);
        vertical = false;
    }
}

void RW4_GainMeters::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (paletteDark);

    // Lowered before drawing, so a fresh peak of 1 is shown as 0.985. asin() needs values no
    // greater than 1, which levelToScale() ensures.
    decay (levelA, 0.00001f, decayPerPaint, 0.001f);
    decay (levelB, 0.00001f, decayPerPaint, 0.001f);

    // A 0 dB level gives about 1.0996 and overfills the meter; it is clipped.
    const auto lengthA = 0.7f * std::asin (levelA);
    const auto lengthB = 0.7f * std::asin (levelB);

    g.setColour (juce::Colour (paletteAccent.getHue(), 0.6f, 1.0f, (juce::uint8) 255));

    if (vertical)
    {
        // With w = 20 the columns are 6 wide, at x = 2 to 8 and 12 to 18.
        const auto columnWidth = w / 2.0f - 4.0f;
        g.fillRect (juce::Rectangle<float> (2.0f, h - lengthA * h, columnWidth, lengthA * h));
        g.fillRect (juce::Rectangle<float> (w / 2.0f + 2.0f, h - lengthB * h, columnWidth, lengthB * h));

        // Dark stripes over the finished columns cut them into segments, so they must come after
        // the fill. With h = 150 the step is 5: 3 dark, 2 lit.
        g.setColour (grey (0.02f));
        const auto step = h / (float) meterSegments;

        for (int i = 1; i <= meterSegments; ++i)
        {
            const auto y = h - (float) i * step;
            g.fillRect (juce::Rectangle<float> (2.0f, y, columnWidth, 3.0f));
            g.fillRect (juce::Rectangle<float> (w / 2.0f + 2.0f, y, columnWidth, 3.0f));
        }
    }
    else
    {
        // The same layout turned on its side: two rows that grow from the left edge.
        const auto rowHeight = h / 2.0f - 4.0f;
        g.fillRect (juce::Rectangle<float> (0.0f, 2.0f, lengthA * w, rowHeight));
        g.fillRect (juce::Rectangle<float> (0.0f, h / 2.0f + 2.0f, lengthB * w, rowHeight));

        g.setColour (grey (0.1f));
        const auto step = w / (float) meterSegments;

        for (int i = 1; i <= meterSegments; ++i)
        {
            const auto x = w - (float) i * step;
            g.fillRect (juce::Rectangle<float> (x, 2.0f, 3.0f, rowHeight));
            g.fillRect (juce::Rectangle<float> (x, h / 2.0f + 2.0f, 3.0f, rowHeight));
        }
    }
}

RW4_IntensityLight::~RW4_IntensityLight() = default;

void RW4_IntensityLight::paint (juce::Graphics& g)
{
    g.fillAll (grey (0.04f));

    // A full flash of 1 takes about 25 paints to go dark.
    decay (intensity, 0.001f, decayPerPaint, 0.001f);

    // Drawn in a fixed 16 by 16 area at the top left.
    const auto light = PaletteColours::lightAccent();
    // Squaring makes the light drop quickly at first and fade slowly at the end: half intensity
    // gives a brightness of 0.25.
    const auto squared = intensity * intensity;

    g.setColour (light.withBrightness (squared));
    g.fillEllipse (3.0f, 3.0f, 10.0f, 10.0f);

    g.setColour (grey (0.03f));
    g.drawEllipse (1.0f, 1.0f, 14.0f, 14.0f, 1.0f);

    g.setColour (light.withBrightness (0.2f));
    g.drawEllipse (2.0f, 2.0f, 12.0f, 12.0f, 2.0f);

    // A small highlight in the middle.
    g.setColour (light.withBrightness (0.2f * squared + 0.3f));
    g.drawEllipse (7.0f, 7.0f, 2.0f, 2.0f, 0.8f);
}

RW4_LimiterView::~RW4_LimiterView() = default;

void RW4_LimiterView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (paletteDark);

    g.setColour (grey (0.1f));
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 7.0f, 1.0f);
    g.setColour (grey (0.2f));
    g.drawRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 5.0f, 1.0f);

    const auto light = PaletteColours::lightAccent();
    g.setGradientFill (juce::ColourGradient (light.withBrightness (0.1f), 0.0f, 0.0f, light, w + 5.0f, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (6.0f, h / 2.0f - 0.7f, w - 12.0f, 1.4f));

    // With threshold and floor both 0, any positive level sinks all the way to 0, from 1 in about
    // 100 paints.
    decay (level, 0.0f, decayPerPaint, 0.0f);

    g.setColour (grey (0.5f));
    // The marker rests at x = 5; with w = 100 a level of 0.5 puts it at 51.5.
    g.fillRoundedRectangle (5.0f + 0.93f * w * level, 3.0f, 3.0f, h - 6.0f, 1.0f);
}
