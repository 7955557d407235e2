#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/RW4_LockButton.h"
#include "editor/RW4_ResDial.h"
#include "editor/RW4_SlideOnOff.h"
#include "editor/RW4_SliderAndLabel.h"
#include "processor/ParameterIDs.h"

// Edits one bar and one spring of the resonator at a time: the selected
// bar's padlock, rigidity and "Sustain", "Tone" and "Mass" knobs on the left,
// the selected spring's switch and "Stiffness", "Nonlinear" and "Decay" knobs
// on the right. It holds the controls of every bar and spring and shows only
// those of the selection; "+" and "-" beside the headings step it.
//
// Message thread only; the editor hands over calls that arrive on other
// threads.
class RW4_ResSetupView : public juce::Component
{
public:
    static constexpr int numBars = ParameterIDs::numBars;
    static constexpr int numSprings = ParameterIDs::numSprings;

    explicit RW4_ResSetupView (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_ResSetupView() override;

    // Called once by the editor after it has attached the knobs.
    void setUpControls();

    // Show a bar's or a spring's controls, limited to 0..4 and 0..9. Neither
    // raises a selection flag: the editor's selection hand-over uses them.
    void selectBar (int bar);
    void selectSpring (int spring);

    // Shows the selected bar again, re-reading its rigidity into the dial.
    // For a change of a rigidity property: it keeps a step the user made
    // here that the editor's timer has not yet passed on to the drawing.
    void refreshSelectedBar() { selectBar (selectedBar); }

    // Shows a spring's switch state and greys its knobs out while it is off.
    void setSpringOn (int spring, bool on);

    // Sliders for the editor's parameter attachments. getBarSlider: 1..5 the
    // "Sustain" knobs of bars 0..4, 6..10 "Tone", 11..15 "Mass"; any other
    // index gives bar 0's "Sustain". The spring accessors take 0..9.
    juce::Slider& getBarSlider (int index);
    juce::Slider& getSpringFreqSlider (int spring);
    juce::Slider& getSpringNonlinSlider (int spring);
    juce::Slider& getSpringDecaySlider (int spring);

    // The two headings: "Bar 1" .. "Bar 5", "Spring 1" .. "Spring 10".
    juce::String getBarHeading() const { return "Bar " + juce::String (selectedBar + 1); }
    juce::String getSpringHeading() const { return "Spring " + juce::String (selectedSpring + 1); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    RW4_SliderAndLabel sustainControls[numBars];
    RW4_SliderAndLabel toneControls[numBars];
    RW4_SliderAndLabel massControls[numBars];
    RW4_SliderAndLabel springFreqControls[numSprings];
    RW4_SliderAndLabel springNonlinControls[numSprings];
    RW4_SliderAndLabel springDecayControls[numSprings];
    RW4_SlideOnOff springSwitches[numSprings];
    RW4_ResDial rigidityDial;
    RW4_LockButton lockButtons[numBars];

    // ---- Shared with the editor's timer, which reads and clears the flags ----
    int selectedBar = 0;
    int selectedSpring = 0;
    bool barPlusPressed = false;
    bool barMinusPressed = false;
    bool springPlusPressed = false;
    bool springMinusPressed = false;
    bool barSelectionChanged = false;
    bool springSelectionChanged = false;

private:
    static int clampSpring (int spring) { return juce::jlimit (0, numSprings - 1, spring); }

    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_ResSetupView)
};
