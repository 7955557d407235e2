/*
 * Turns four envelope values into a line of five points and draws it shaded and outlined. Each
 * paint rebuilds the path from the public fields and the current size, so whoever changes a field
 * must call repaint.
 */
#include "editor/RW4_EnvelopeView.h"

#include "editor/Palette.h"

namespace
{
    constexpr float margin = 3.0f;
    constexpr float secondsAcross = 10.0f;
    constexpr float sustainStretch = 0.1f;  // of the usable width
}

RW4_EnvelopeView::RW4_EnvelopeView() = default;

RW4_EnvelopeView::~RW4_EnvelopeView() = default;

// Each corner's x builds on the one before, so a longer attack shifts the rest to the right. At
// 190 pixels wide the usable width is 184: attack 1 s ends at 21.4, decay 5 s at 113.4, the
// sustain stretch at 131.8 and release 1 s at 150.2.
juce::Path RW4_EnvelopeView::createEnvelopePath() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto usableWidth = w - 2.0f * margin;
    const auto base = h - margin;
    const auto height = h - 2.0f * margin;

    const auto attackEnd = attack / secondsAcross * usableWidth + margin;
    const auto decayEnd = decay / secondsAcross * usableWidth + attackEnd;
    // y grows downwards: at height 90, sustain 1 gives 3, level with the attack peak, and 0 gives
    // the base at 87.
    const auto sustainLevel = base - height * sustain;
    const auto sustainEnd = sustainStretch * usableWidth + decayEnd;

    juce::Path path;
    path.startNewSubPath (margin, base);
    path.lineTo (attackEnd, margin);
    path.lineTo (decayEnd, sustainLevel);
    path.lineTo (sustainEnd, sustainLevel);
    path.lineTo (sustainEnd + release / secondsAcross * usableWidth, base);
    return path;
}

void RW4_EnvelopeView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (paletteDark);
    g.setColour (juce::Colour::fromFloatRGBA (0.02f, 0.02f, 0.02f, 1.0f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);

    const auto path = createEnvelopePath();

    // Filling closes the path implicitly along the base line.
    g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.4f, 0.5f, 0.8f, 0.3f), 0.0f, h - margin,
                                             juce::Colour::fromFloatRGBA (0.8f, 0.2f, 0.5f, 0.3f), 0.0f, 0.0f, false));
    g.fillPath (path);

    g.setColour (active ? juce::Colour::fromFloatRGBA (0.6f, 0.6f, 0.7f, 0.8f)
                        : juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.3f, 0.8f));
    g.strokePath (path.createPathWithRoundedCorners (3.0f), juce::PathStrokeType (1.2f));
}
