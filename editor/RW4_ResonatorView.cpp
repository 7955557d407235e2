#include "editor/RW4_ResonatorView.h"

#include <cmath>

#include "editor/Palette.h"
#include "processor/StateTreeAccess.h"

using PaletteColours::grey;

namespace
{
    // The five bars, unturned: each points straight down from 30 pixels
    // below the centre, 16 pixels wide at its inner end and 2 * halfWidth at
    // its outer end, then is turned about the centre (counterclockwise on
    // screen for a negative angle, since y grows downwards).
    struct BarLayout
    {
        float length;
        float halfWidth;
        float angle;
    };

    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    const BarLayout barLayouts[RW4_ResonatorView::numBars] {
        { 330.0f, 20.0f, 0.0f },
        { 210.0f, 14.0f, -1.0f * twoPi / 5.0f },
        { 240.0f, 14.0f, -2.0f * twoPi / 5.0f },
        { 240.0f, 14.0f, -3.0f * twoPi / 5.0f },
        { 210.0f, 14.0f, -4.0f * twoPi / 5.0f },
    };

    // A track runs beside one long side of a bar: from the point at distance
    // dStart along the bar's outline (walked from its first inner corner) to
    // the point at dEnd, both moved by (dx, dy). Position 0 is always the end
    // nearer the centre.
    struct TrackLayout
    {
        float dStart;
        float dEnd;
        float dx;
        float dy;
    };

    // Per spring: the first-bar end's track, then the second-bar end's.
    const TrackLayout trackLayouts[RW4_ResonatorView::numSprings][2] {
        { { 20.0f, 160.0f, 8.0f, 0.0f },   { 402.0f, 320.0f, -1.0f, 8.0f } },
        { { 172.0f, 313.0f, 8.0f, 0.0f },  { 307.0f, 230.0f, -1.0f, 8.0f } },
        { { 20.0f, 103.0f, 0.0f, -8.0f },  { 456.0f, 370.0f, 6.0f, 5.0f } },
        { { 115.0f, 196.0f, 0.0f, -8.0f }, { 354.0f, 258.0f, 5.0f, 6.0f } },
        { { 24.0f, 118.0f, -8.0f, -2.0f }, { 456.0f, 362.0f, 8.0f, -2.0f } },
        { { 132.0f, 224.0f, -8.0f, -2.0f },{ 350.0f, 256.0f, 8.0f, -2.0f } },
        { { 25.0f, 123.0f, -6.0f, 5.0f },  { 400.0f, 313.0f, 0.0f, -8.0f } },
        { { 135.0f, 222.0f, -6.0f, 5.0f }, { 300.0f, 226.0f, 0.0f, -8.0f } },
        { { 20.0f, 102.0f, 1.0f, 8.0f },   { 650.0f, 512.0f, -8.0f, 0.0f } },
        { { 116.0f, 190.0f, 1.0f, 8.0f },  { 500.0f, 360.0f, -8.0f, 0.0f } },
    };

    // Spring s joins bar s / 2 (its first end) to the next bar round the star.
    int firstBarOf (int spring) { return spring / 2; }
    int secondBarOf (int spring) { return (spring / 2 + 1) % RW4_ResonatorView::numBars; }

    constexpr float handleRadius = 7.0f;
    constexpr float bandHalfWidth = 5.0f;
    constexpr float outlineTolerance = 0.6f;
    constexpr float hitTolerance = 1.0f;

    // The two texts at the centre of the star and their click areas.
    const juce::Rectangle<int> randTextArea { 210, 246, 50, 23 };
    const juce::Rectangle<int> undoTextArea { 210, 272, 50, 23 };

    bool inRandArea (float x, float y) { return x > 210.0f && x < 255.0f && y > 246.0f && y < 270.0f; }
    bool inUndoArea (float x, float y) { return x > 210.0f && x < 255.0f && y > 270.0f && y < 295.0f; }

    const juce::Identifier& positionProperty (int spring, int end)
    {
        return end == 0 ? ParameterIDs::springPos1 (spring) : ParameterIDs::springPos2 (spring);
    }
}

RW4_ResonatorView::RW4_ResonatorView (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
    // Until the editor's first refresh: even springs at 0.7, odd ones at 0.4.
    for (int s = 0; s < numSprings; ++s)
    {
        const auto pos = (s % 2 == 0) ? 0.7f : 0.4f;
        springPos[s][0] = pos;
        springPos[s][1] = pos;
        springOn[s] = true;
    }

    for (int b = 0; b < numBars; ++b)
    {
        makeBarShape (b, barLayouts[b].length, barLayouts[b].halfWidth, centreX, centreY);

        if (barLayouts[b].angle != 0.0f)
            barShapes[b].applyTransform (juce::AffineTransform::rotation (barLayouts[b].angle, centreX, centreY));
    }

    makeTracks();

    for (int s = 0; s < numSprings; ++s)
        updateSpringPaths (s);
}

RW4_ResonatorView::~RW4_ResonatorView() = default;

void RW4_ResonatorView::makeBarShape (int bar, float length, float halfWidth, float x, float y)
{
    barShapes[bar].clear();
    barShapes[bar].addQuadrilateral (x - 8.0f, y + 30.0f,
                                     x + 8.0f, y + 30.0f,
                                     x + halfWidth, y + length,
                                     x - halfWidth, y + length);
}

void RW4_ResonatorView::makeTracks()
{
    auto trackBeside = [this] (int bar, const TrackLayout& layout)
    {
        const juce::Point<float> offset (layout.dx, layout.dy);
        const auto& outline = barShapes[bar];
        return juce::Line<float> (outline.getPointAlongPath (layout.dStart, {}, outlineTolerance) + offset,
                                  outline.getPointAlongPath (layout.dEnd, {}, outlineTolerance) + offset);
    };

    for (int s = 0; s < numSprings; ++s)
    {
        pos1Tracks[s] = trackBeside (firstBarOf (s), trackLayouts[s][0]);
        pos2Tracks[s] = trackBeside (secondBarOf (s), trackLayouts[s][1]);
    }
}

bool RW4_ResonatorView::dragsAlongX (const juce::Line<float>& track)
{
    return std::abs (track.getEndX() - track.getStartX()) > std::abs (track.getEndY() - track.getStartY());
}

juce::Point<float> RW4_ResonatorView::pos1Point (int spring) const
{
    const auto& track = pos1Tracks[clampSpring (spring)];
    return track.getPointAlongLine (springPos[clampSpring (spring)][0] * track.getLength());
}

juce::Point<float> RW4_ResonatorView::pos2Point (int spring) const
{
    const auto& track = pos2Tracks[clampSpring (spring)];
    return track.getPointAlongLine (springPos[clampSpring (spring)][1] * track.getLength());
}

void RW4_ResonatorView::updateSpringPaths (int spring)
{
    const auto p1 = pos1Point (spring);
    const auto p2 = pos2Point (spring);
    const auto diameter = 2.0f * handleRadius;

    pos1Handles[spring].clear();
    pos1Handles[spring].addEllipse (p1.x - handleRadius, p1.y - handleRadius, diameter, diameter);
    pos2Handles[spring].clear();
    pos2Handles[spring].addEllipse (p2.x - handleRadius, p2.y - handleRadius, diameter, diameter);

    // A band 10 pixels across along the spring's line. The last two springs
    // run between bars 4 and 0, steeply down to the left, so their band is
    // offset the other way round to keep its width.
    const auto d = bandHalfWidth;
    auto& band = springHitAreas[spring];
    band.clear();

    if (spring < 8)
        band.addQuadrilateral (p1.x - d, p1.y - d, p2.x - d, p2.y - d, p2.x + d, p2.y + d, p1.x + d, p1.y + d);
    else
        band.addQuadrilateral (p1.x - d, p1.y + d, p1.x + d, p1.y - d, p2.x + d, p2.y - d, p2.x - d, p2.y + d);
}

void RW4_ResonatorView::setSpringPos (int spring, int end, float pos)
{
    if (! isSpringIndex (spring))
        return;

    // A value that is not a number goes to the inner end rather than into
    // the drawing's paths.
    springPos[spring][end] = std::isnan (pos) ? 0.0f : juce::jlimit (0.0f, 1.0f, pos);
    updateSpringPaths (spring);
    repaint();
}

void RW4_ResonatorView::setSpringPos1 (int spring, float pos) { setSpringPos (spring, 0, pos); }
void RW4_ResonatorView::setSpringPos2 (int spring, float pos) { setSpringPos (spring, 1, pos); }

void RW4_ResonatorView::setSpringOn (int spring, bool on)
{
    if (! isSpringIndex (spring))
        return;

    springOn[spring] = on;

    // A spring switched off under the mouse lets go of its end: there is
    // nothing drawn left to drag.
    if (! on)
    {
        draggingPos1[spring] = false;
        draggingPos2[spring] = false;
    }

    repaint();
}

void RW4_ResonatorView::setUndoAvailable (bool available)
{
    undoAvailable = available;
    repaint();
}

void RW4_ResonatorView::resized() {}

// -----------------------------------------------------------------------------

void RW4_ResonatorView::mouseDown (const juce::MouseEvent& event)
{
    const auto x = event.position.x;
    const auto y = event.position.y;
    const juce::Point<float> point (x, y);

    // The two texts reach into the inner ends of bars 1 and 2, so a click
    // there goes on to select what lies under it as well.
    if (inRandArea (x, y))
    {
        randRequested = true;
        repaint();
    }
    else if (inUndoArea (x, y) && undoAvailable)
    {
        undoRequested = true;
        repaint();
    }

    for (int b = 0; b < numBars; ++b)
    {
        if (barShapes[b].contains (point, hitTolerance))
        {
            selectedBar = b;
            repaint();
            barSelectionChanged = true;
            return;
        }
    }

    // Springs that are off are not drawn, so their paths (which still hold
    // their last drawing) must not catch the click.
    for (int s = 0; s < numSprings; ++s)
    {
        if (springOn[s] && springHitAreas[s].contains (point, hitTolerance))
        {
            selectedSpring = s;
            repaint();
            springSelectionChanged = true;
            break;
        }
    }

    for (int s = 0; s < numSprings; ++s)
    {
        if (! springOn[s])
            continue;

        if (pos1Handles[s].contains (point, hitTolerance))
            draggingPos1[s] = true;
        else if (pos2Handles[s].contains (point, hitTolerance))
            draggingPos2[s] = true;
        else
            continue;

        selectedSpring = s;
        repaint();
        springSelectionChanged = true;
        return;
    }
}

bool RW4_ResonatorView::findDraggedEnd (int& spring, int& end) const
{
    for (int s = 0; s < numSprings; ++s)
    {
        if (draggingPos1[s]) { spring = s; end = 0; return true; }
        if (draggingPos2[s]) { spring = s; end = 1; return true; }
    }

    return false;
}

void RW4_ResonatorView::mouseDrag (const juce::MouseEvent& event)
{
    dragMoved = true;

    int spring = 0, end = 0;

    if (! findDraggedEnd (spring, end))
        return;

    // The end follows the mouse along the track's main axis only.
    const auto& track = end == 0 ? pos1Tracks[spring] : pos2Tracks[spring];
    const bool alongX = dragsAlongX (track);
    const auto m = alongX ? event.position.x : event.position.y;
    const auto a = alongX ? track.getStartX() : track.getStartY();
    const auto b = alongX ? track.getEndX() : track.getEndY();

    setSpringPos (spring, end, (m - a) / (b - a));
}

void RW4_ResonatorView::mouseUp (const juce::MouseEvent&)
{
    const StateTreeAccess access (apvts);

    // One property per drag, written on release: every write rebuilds the
    // model, and a press without a drag must not cost a rebuild.
    int spring = 0, end = 0;

    if (dragMoved && findDraggedEnd (spring, end) && apvts.state.isValid())
        apvts.state.setProperty (positionProperty (spring, end), (double) springPos[spring][end], nullptr);

    clearDragging();
}

void RW4_ResonatorView::clearDragging()
{
    for (int s = 0; s < numSprings; ++s)
    {
        draggingPos1[s] = false;
        draggingPos2[s] = false;
    }

    dragMoved = false;
}

// -----------------------------------------------------------------------------

void RW4_ResonatorView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (palettePanel);

    juce::Path background;
    background.addRoundedRectangle (0.0f, 0.0f, w, h, 10.0f, 10.0f, true, true, true, true);
    g.setGradientFill (juce::ColourGradient (grey (0.06f), w / 2.0f, -300.0f, grey (0.02f), w / 2.0f, 0.9f * h, false));
    g.fillPath (background);

    g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.7f, 0.85f, 1.0f, 1.0f), w / 2.0f, h / 2.0f,
                                             juce::Colours::black, 0.99f * w, 0.9f * h, true));
    for (const auto& shape : barShapes)
        g.fillPath (shape);

    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.8f, 1.0f, 0.8f));
    g.strokePath (barShapes[juce::jlimit (0, numBars - 1, selectedBar)], juce::PathStrokeType (1.2f));

    for (int s = 0; s < numSprings; ++s)
    {
        if (! springOn[s])
            continue;

        const auto p1 = pos1Point (s);
        const auto p2 = pos2Point (s);
        const bool selected = s == selectedSpring;
        updateSpringPaths (s);

        juce::Path line;
        line.addLineSegment ({ p1, p2 }, 1.0f);
        g.setColour (grey (selected ? 0.8f : 0.7f));
        g.fillPath (line);

        g.setColour (grey (0.3f));
        g.strokePath (pos1Handles[s], juce::PathStrokeType (0.7f));
        g.strokePath (pos2Handles[s], juce::PathStrokeType (0.7f));

        g.setColour (grey (selected ? 0.99f : 0.5f));
        g.drawEllipse (p1.x - 2.0f, p1.y - 2.0f, 4.0f, 4.0f, 1.5f);
        g.drawEllipse (p2.x - 2.0f, p2.y - 2.0f, 4.0f, 4.0f, 1.5f);
    }

    g.setColour (paletteText.darker());
    g.fillRect (205, 270, 39, 1);

    g.setFont (14.0f);
    g.setColour (randRequested ? grey (0.5f) : paletteText);
    g.drawText ("Rand", randTextArea, juce::Justification::left, true);
    g.setColour ((undoRequested || ! undoAvailable) ? grey (0.3f) : paletteText);
    g.drawText ("Undo", undoTextArea, juce::Justification::left, true);
}
