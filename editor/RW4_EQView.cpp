#include "editor/RW4_EQView.h"

#include "editor/Palette.h"

namespace
{
    // How one band's point maps to its two parameters. Frequencies run
    // linearly over the band's x span; the gain range +10..-20 dB runs from
    // yTop down over ySpan pixels (the mid band reaches beyond the view).
    struct BandMapping
    {
        ParameterIDs::Param frequencyParameter;
        ParameterIDs::Param gainParameter;
        float xMin, xSpan;              // pixels
        float frequencyMin, frequencySpan;  // Hz
        float yTop, ySpan;              // pixels
    };

    constexpr float gainMin = -20.0f;
    constexpr float gainSpan = 30.0f;

    constexpr std::array<BandMapping, RW4_EQView::numBands> bandMappings {{
        { ParameterIDs::eqlowfreq, ParameterIDs::eqlowgain, 14.0f, 104.0f, 20.0f, 480.0f, 8.0f, 188.0f },
        { ParameterIDs::eqmidfreq, ParameterIDs::eqmidgain, 140.0f, 110.0f, 500.0f, 4500.0f, -10.0f, 220.0f },
        { ParameterIDs::eqhighfreq, ParameterIDs::eqhighgain, 288.0f, 106.0f, 5000.0f, 10000.0f, 8.0f, 188.0f },
    }};

    // Presses left of lowBandBelow take the low band, right of highBandAbove the high band.
    constexpr float lowBandBelow = 122.0f;
    constexpr float highBandAbove = 270.0f;

    const BandMapping& mappingFor (int band)
    {
        return bandMappings[(size_t) juce::jlimit (0, (int) RW4_EQView::numBands - 1, band)];
    }
}

RW4_EQView::RW4_EQView (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
}

RW4_EQView::~RW4_EQView()
{
    // Closing the editor in the middle of a drag must not leave the host
    // with a gesture that never ends.
    endOpenGestures();
}

void RW4_EQView::setEqOn (bool on)
{
    eqOn = on;
    repaint();
}

ParameterIDs::Param RW4_EQView::parameterForCoordinate (int coordinate)
{
    const auto& mapping = mappingFor (coordinate / 2);
    return coordinate % 2 == 0 ? mapping.frequencyParameter : mapping.gainParameter;
}

float RW4_EQView::coordinateForValue (int coordinate, float value)
{
    const auto& mapping = mappingFor (coordinate / 2);

    if (coordinate % 2 == 0)
        return (value - mapping.frequencyMin) / mapping.frequencySpan * mapping.xSpan + mapping.xMin;

    return mapping.yTop - ((value - gainMin) / gainSpan - 1.0f) * mapping.ySpan;
}

void RW4_EQView::setCoordinateFromValue (int coordinate, float value)
{
    if (! juce::isPositiveAndBelow (coordinate, (int) numCoordinates))
        return;

    eqPoints[(size_t) coordinate] = coordinateForValue (coordinate, value);
    repaint();
}

RW4_EQView::Band RW4_EQView::bandAt (float x) noexcept
{
    if (x < lowBandBelow)
        return lowBand;

    if (x > highBandAbove)
        return highBand;

    return midBand;
}

void RW4_EQView::mouseDown (const juce::MouseEvent& event)
{
    if (! eqOn)
        return;

    // A press without its release (never sent by the framework) still
    // closes what the previous press opened.
    endOpenGestures();

    selectedBand = bandAt (event.position.x);
    const auto& mapping = mappingFor (selectedBand);
    const ParameterIDs::Param parameters[] { mapping.frequencyParameter, mapping.gainParameter };

    for (size_t i = 0; i < openGestures.size(); ++i)
    {
        if (auto* parameter = apvts.getParameter (ParameterIDs::id (parameters[i])))
        {
            parameter->beginChangeGesture();
            openGestures[i] = parameter;
        }
    }

    holdingBand = true;
}

void RW4_EQView::mouseDrag (const juce::MouseEvent& event)
{
    // Only a press taken while the EQ was on starts a drag: writing without
    // its gesture would reach the host as an edit nobody began.
    if (! eqOn || ! holdingBand)
        return;

    writeBandFromPosition (event.position);
}

void RW4_EQView::mouseUp (const juce::MouseEvent&)
{
    // Ends the gestures its press began, also when the EQ was switched off
    // in between; a press made while it was off began none.
    endOpenGestures();
    holdingBand = false;
}

void RW4_EQView::writeBandFromPosition (juce::Point<float> position)
{
    const auto& mapping = mappingFor (selectedBand);

    // The point follows the mouse absolutely.
    const auto x = juce::jlimit (mapping.xMin, mapping.xMin + mapping.xSpan, position.x);
    const auto y = juce::jlimit (mapping.yTop, mapping.yTop + mapping.ySpan, position.y);

    const auto frequency = (x - mapping.xMin) / mapping.xSpan * mapping.frequencySpan + mapping.frequencyMin;
    const auto gain = (1.0f - (y - mapping.yTop) / mapping.ySpan) * gainSpan + gainMin;

    // Written as the knobs write, straight to the parameters and outside the
    // state lock: the host hears of each at once, and may wait there for a
    // save of its own. The framework passes the values on to the tree.
    for (const auto& [parameterId, value] : { std::pair { mapping.frequencyParameter, frequency },
                                              std::pair { mapping.gainParameter, gain } })
        if (auto* parameter = apvts.getParameter (ParameterIDs::id (parameterId)))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void RW4_EQView::endOpenGestures()
{
    for (auto& parameter : openGestures)
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();

        parameter = nullptr;
    }
}

void RW4_EQView::paint (juce::Graphics& g)
{
    using PaletteColours::grey;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (paletteDark);
    g.setColour (grey (0.03f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);

    // Grid: two gain lines and two band borders.
    g.setColour (grey (0.15f));
    g.fillRect (juce::Rectangle<float> (2.0f, 0.34f * h + 1.0f, w, 0.6f));
    g.fillRect (juce::Rectangle<float> (1.0f, 0.66f * h, w, 0.6f));
    g.setColour (grey (0.1f));
    g.fillRect (juce::Rectangle<float> (0.3f * w, 0.0f, 2.0f, h));
    g.fillRect (juce::Rectangle<float> (0.67f * w, 0.0f, 2.0f, h));

    // The fixed x positions and the baseline y = 70 suit the view's 400 x 200.
    constexpr float baseline = 70.0f;
    const auto [lx, ly, mx, my, hx, hy] = eqPoints;

    juce::Path low;
    low.startNewSubPath (118.0f, baseline);
    low.lineTo (lx, baseline);
    low.lineTo (lx - 10.0f, ly);
    low.lineTo (1.0f, ly);
    low = low.createPathWithRoundedCorners (30.0f);

    juce::Path mid;
    mid.startNewSubPath (124.0f, baseline);
    mid.lineTo (mx - 14.0f, baseline);
    mid.lineTo (mx, my);
    mid.lineTo (mx + 14.0f, baseline);
    mid.lineTo (265.0f, baseline);
    mid = mid.createPathWithRoundedCorners (30.0f);

    juce::Path high;
    high.startNewSubPath (272.0f, baseline);
    high.lineTo (hx - 14.0f, baseline);
    high.lineTo (hx, hy);
    high.lineTo (hx + 24.0f, hy);
    high.lineTo (400.0f, hy);
    high = high.createPathWithRoundedCorners (35.0f);

    auto lowArea = low;
    lowArea.lineTo (1.0f, baseline);
    lowArea.closeSubPath();
    auto midArea = mid;
    midArea.closeSubPath();
    auto highArea = high;
    highArea.lineTo (400.0f, baseline);
    highArea.closeSubPath();

    g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.4f, 0.5f, 0.7f, 0.3f), 0.0f, 0.45f * h,
                                             juce::Colour::fromFloatRGBA (0.7f, 0.2f, 0.5f, 0.3f), 0.0f, 0.0f, false));
    g.fillPath (lowArea);
    g.fillPath (midArea);
    g.fillPath (highArea);

    g.setColour (eqOn ? juce::Colour::fromFloatRGBA (0.6f, 0.6f, 0.7f, 0.7f)
                      : juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.3f, 0.7f));
    const juce::PathStrokeType stroke (1.2f);
    g.strokePath (low, stroke);
    g.strokePath (mid, stroke);
    g.strokePath (high, stroke);
}
