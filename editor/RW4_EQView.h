#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// The response of the 3-band EQ drawn as a low shelf, a mid peak and a high
// shelf, with one draggable point per band: horizontal movement sets the
// band's frequency, vertical movement its gain. The view never moves its
// points itself; a drag writes the two parameters and the editor, which
// follows the six EQ parameters, moves the points where the new values lie.
class RW4_EQView : public juce::Component
{
public:
    enum Band { lowBand, midBand, highBand, numBands };

    // Indices into eqPoints, in the order of the six EQ parameters.
    enum Coordinate { lowX, lowY, midX, midY, highX, highY, numCoordinates };

    explicit RW4_EQView (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_EQView() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // While off the view ignores the mouse and strokes its curves dark.
    void setEqOn (bool on);
    bool isEqOn() const noexcept { return eqOn; }

    // The parameter each coordinate follows: eqlowfreq, eqlowgain, eqmidfreq,
    // eqmidgain, eqhighfreq, eqhighgain.
    static ParameterIDs::Param parameterForCoordinate (int coordinate);

    // Where a parameter value puts its coordinate (single precision, as the
    // editor's parameter listener places the points).
    static float coordinateForValue (int coordinate, float value);

    // Places one coordinate from its parameter's value and repaints; the
    // editor's parameter listener and its full refresh call this.
    void setCoordinateFromValue (int coordinate, float value);

    // The band a press at x takes hold of.
    static Band bandAt (float x) noexcept;

    int getSelectedBand() const noexcept { return selectedBand; }
    // True from a press taken while the EQ was on until its release.
    bool isHoldingBand() const noexcept { return holdingBand; }

    // Low x, low y, mid x, mid y, high x, high y, in view coordinates.
    std::array<float, numCoordinates> eqPoints { 40.0f, 150.0f, 200.0f, 30.0f, 350.0f, 171.0f };

private:
    void writeBandFromPosition (juce::Point<float> position);
    void endOpenGestures();

    juce::AudioProcessorValueTreeState& apvts;
    int selectedBand = lowBand;
    bool eqOn = true;

    // A release ends exactly the gestures its press began, whatever the EQ
    // switch did in between; a parameter listed here has an open gesture.
    std::array<juce::AudioProcessorParameter*, 2> openGestures {};
    bool holdingBand = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_EQView)
};
