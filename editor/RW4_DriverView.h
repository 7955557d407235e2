#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/RW4_LAFColours.h"
#include "editor/RW4_LinearSliders.h"
#include "editor/RW4_SlideOnOff.h"
#include "editor/RW4_SliderAndLabel.h"

// The excitation section of the "Driver view" page. Five radio-style buttons
// choose the excitation type ("etype": 1 sawtooth, 2 plucked string, 3 bowed
// string, 4 pitched bar, 5 strikers); the view shows only the controls of the
// type in force, and paints the string or bar picture under the two position
// sliders. A click on a type button only writes "etype": the view shows the
// new type when the editor's tree listener calls setExcitationType back.
class RW4_DriverView : public juce::Component
{
public:
    static constexpr int numSliders = 13;
    static constexpr int numTypes = 5;

    explicit RW4_DriverView (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_DriverView() override;

    // Once, after the slider attachments exist: adds and configures the
    // controls and shows those of the current type.
    void setUpControls();

    // 0 sawattack, 1 sawdecay, 2 sawrelease, 3 sawtone, 4 sawporta,
    // 5 stringsustain, 6 stringtone, 7 stringinharm, 8 stringchorus,
    // 9 stringpluckpos, 10 stringoutpos, 11 randepth, 12 strikerate.
    juce::Slider& getSlider (int index);

    // Shows type 1..5 (its button on, no notification); other values keep
    // the shown type. Re-applies the visibility either way.
    void setExcitationType (int type);
    int getExcitationType() const noexcept { return excitationType; }

    // Shows the controls of the current type; the sawtooth's tone,
    // portamento and poly switch are hidden while "mpemode" is on.
    void showControlsForType();

    void setPolyphonic (bool on);
    void setStrikerHostSync (bool on);

    // onClick of the type buttons.
    void onExcitationButton (juce::Button* button);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& apvts;

    RW4_SlideOnOff polyphonicSwitch { apvts };
    RW4_SlideOnOff strikerHostSyncSwitch { apvts };
    RW4_SliderAndLabel stringSustain;
    RW4_SliderAndLabel stringTone;
    RW4_SliderAndLabel stringInharmonic;
    RW4_SliderAndLabel stringChorus;
    RW4_SliderAndLabel sawAttack;
    RW4_SliderAndLabel sawDecay;
    RW4_SliderAndLabel sawRelease;
    RW4_SliderAndLabel sawPortamento;
    RW4_SliderAndLabel sawTone;
    RW4_SliderAndLabel strikerRandomisation;
    RW4_SliderAndLabel strikerRate;
    RW4_PluckSlider pluckLook;
    juce::Slider pluckPosition { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    RW4_PickupSlider pickupLook;
    juce::Slider pickupPosition { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    RW4_SelectionButtonsLookFeel selectionButtonsLook;
    juce::TextButton sawtoothButton { "Sawtooth" };
    juce::TextButton pluckedStringButton { "Plucked string" };
    juce::TextButton bowedStringButton { "Bowed string" };
    juce::TextButton pitchedBarButton { "Pitched bar" };
    juce::TextButton strikersButton { "Strikers" };

private:
    // The type buttons in type order: element k selects type k + 1.
    std::array<juce::TextButton*, numTypes> typeButtons();
    bool isMpeModeOn() const;

    int excitationType = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_DriverView)
};
