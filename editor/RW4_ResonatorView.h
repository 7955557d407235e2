#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// The resonator drawn as a star of five bars around one centre, with the ten
// springs as lines between neighbouring bars. A click selects a bar or a
// spring, a spring end is dragged along its bar, and "Rand" and "Undo" sit at
// the centre of the star.
//
// The view never calls the processor: what its clicks mean elsewhere is left
// in the public flags below, which the editor's timer reads and clears, and
// the editor pushes the state back in through the setters. Everything here
// runs on the message thread; the editor hands over calls that arrive on
// other threads.
class RW4_ResonatorView : public juce::Component
{
public:
    static constexpr int numBars = ParameterIDs::numBars;
    static constexpr int numSprings = ParameterIDs::numSprings;

    explicit RW4_ResonatorView (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_ResonatorView() override;

    // Positions along the tracks, limited to 0 (inner end) .. 1 (outer end).
    void setSpringPos1 (int spring, float pos);
    void setSpringPos2 (int spring, float pos);
    // A spring that is off is neither drawn nor hit by the mouse.
    void setSpringOn (int spring, bool on);
    void setUndoAvailable (bool available);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // ---- Read-only views for the editor and the tests ----------------------
    float getSpringPos1 (int spring) const { return springPos[clampSpring (spring)][0]; }
    float getSpringPos2 (int spring) const { return springPos[clampSpring (spring)][1]; }
    bool isSpringOn (int spring) const { return springOn[clampSpring (spring)]; }
    bool isUndoAvailable() const noexcept { return undoAvailable; }
    bool isDraggingPos1 (int spring) const { return draggingPos1[clampSpring (spring)]; }
    bool isDraggingPos2 (int spring) const { return draggingPos2[clampSpring (spring)]; }

    const juce::Path& getBarShape (int bar) const { return barShapes[juce::jlimit (0, numBars - 1, bar)]; }
    const juce::Line<float>& getPos1Track (int spring) const { return pos1Tracks[clampSpring (spring)]; }
    const juce::Line<float>& getPos2Track (int spring) const { return pos2Tracks[clampSpring (spring)]; }
    const juce::Path& getPos1Handle (int spring) const { return pos1Handles[clampSpring (spring)]; }
    const juce::Path& getPos2Handle (int spring) const { return pos2Handles[clampSpring (spring)]; }
    const juce::Path& getSpringHitArea (int spring) const { return springHitAreas[clampSpring (spring)]; }

    // The coordinate a drag of a track follows: the one along which the
    // track extends further.
    static bool dragsAlongX (const juce::Line<float>& track);

    // Where the two ends of a spring are drawn.
    juce::Point<float> pos1Point (int spring) const;
    juce::Point<float> pos2Point (int spring) const;

    // Centre of the star, and the areas of the two texts at its centre.
    static constexpr float centreX = 224.0f;
    static constexpr float centreY = 270.0f;

    // ---- Shared with the editor's timer, which reads and clears the flags ----
    int selectedBar = 0;
    int selectedSpring = 0;
    bool barSelectionChanged = false;
    bool springSelectionChanged = false;
    bool randRequested = false;
    bool undoRequested = false;

private:
    static int clampSpring (int spring) { return juce::jlimit (0, numSprings - 1, spring); }
    static bool isSpringIndex (int spring) { return spring >= 0 && spring < numSprings; }

    void makeBarShape (int bar, float length, float halfWidth, float x, float y);
    void makeTracks();
    // Rebuilds the two handle circles and the hit band of a spring from its
    // current positions.
    void updateSpringPaths (int spring);
    void setSpringPos (int spring, int end, float pos);
    // The first spring end being dragged, in the order pos1 of spring 0,
    // pos2 of spring 0, pos1 of spring 1, ...; false when none is.
    bool findDraggedEnd (int& spring, int& end) const;
    void clearDragging();

    juce::AudioProcessorValueTreeState& apvts;

    float springPos[numSprings][2];
    juce::Path barShapes[numBars];
    juce::Line<float> pos1Tracks[numSprings];
    juce::Line<float> pos2Tracks[numSprings];
    juce::Path pos1Handles[numSprings];
    juce::Path pos2Handles[numSprings];
    juce::Path springHitAreas[numSprings];
    bool draggingPos1[numSprings] {};
    bool draggingPos2[numSprings] {};
    bool springOn[numSprings];
    bool dragMoved = false;
    bool undoAvailable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_ResonatorView)
};
