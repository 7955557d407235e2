#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/RW4_LAFColours.h"
#include "editor/RW4_LinearSliders.h"
#include "editor/RW4_SlideOnOff.h"
#include "editor/RW4_SliderAndLabel.h"

class SkarnvelAudioProcessor;

// The effects section of the "Driver view" page: the Drive slider, and the
// gate/delay section with its on switch ("gdon") and two radio buttons that
// choose delay or gate ("gdtype" 1 or 2) and with them the knobs shown. The
// gate shows threshold, depth and two LFOs with the "Host sync", "LFO2 On"
// and "Add LFOs" switches; the delay shows rate, feedback, level and note
// with "Host sync". Releasing one of the four LFO knobs realigns the gate's
// LFOs.
//
// The editor attaches the eleven sliders through getSlider, then calls
// setUpControls once; its tree listener calls the setters below and sets the
// "Host sync" and "Add LFOs" switches' drawn state itself.
class RW4_ODGView : public juce::Component,
                    public juce::Slider::Listener
{
public:
    enum Mode { delayMode = 1, gateMode = 2 };
    static constexpr int numSliders = 11;

    RW4_ODGView (SkarnvelAudioProcessor& processor, juce::AudioProcessorValueTreeState& apvts);
    ~RW4_ODGView() override;

    // Once, after the slider attachments exist: adds and configures the
    // controls. The mode is applied by the editor's refresh.
    void setUpControls();

    // 0 drive, 1 gatethreshold, 2 gatedepth, 3 gatelfo1, 4 gatelfo1host,
    // 5 gatelfo2, 6 gatephase, 7 delaybpm, 8 delayfeedback, 9 delaylevel,
    // 10 delaynote.
    juce::Slider& getSlider (int index);

    // 1 selects the delay, anything else the gate.
    void setGateDelayType (int type);
    void showControlsForType();
    void setHostSync (bool on);
    void setGateDelayOn (bool on);
    void setLfo2On (bool on);

    // onClick of the two buttons.
    void onTypeButton (juce::Button* button);

    int getMode() const noexcept { return mode; }
    bool isGateDelayOn() const noexcept { return gateDelayOn; }
    bool isHostSyncOn() const noexcept { return hostSync; }
    bool isLfo2On() const noexcept { return lfo2On; }

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    SkarnvelAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;

    RW4_SlideOnOff gateDelaySwitch { apvts };
    RW4_SlideOnOff hostSyncSwitch { apvts };
    RW4_SlideOnOff lfo2Switch { apvts };
    RW4_SlideOnOff addLfosSwitch { apvts };
    RW4_VertSlider vertLook;
    juce::Slider driveSlider { juce::Slider::LinearVertical, juce::Slider::TextBoxBelow };
    RW4_SelectionButtonsLookFeel selectionButtonsLook;
    juce::TextButton delayButton { "Delay" };
    juce::TextButton gateButton { "Gate" };
    RW4_SliderAndLabel gateThreshold;
    RW4_SliderAndLabel gateDepth;
    RW4_SliderAndLabel lfo1Freq;
    RW4_SliderAndLabel lfo2Freq;
    RW4_SliderAndLabel lfo2Phase;
    RW4_SliderAndLabel delayRate;
    RW4_SliderAndLabel delayFeedback;
    RW4_SliderAndLabel delayLevel;
    RW4_SliderAndLabel delayNote;
    RW4_SliderAndLabel lfo1Rate;

private:
    void enableLfo2Controls();

    int mode = delayMode;
    bool gateDelayOn = false;
    bool hostSync = false;
    bool lfo2On = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_ODGView)
};
