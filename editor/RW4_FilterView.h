#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/RW4_EQView.h"
#include "editor/RW4_EnvelopeView.h"
#include "editor/RW4_LAFColours.h"
#include "editor/RW4_LinearSliders.h"
#include "editor/RW4_SlideOnOff.h"
#include "editor/RW4_SliderAndLabel.h"

// The filter section of the "Driver view" page: two pages in one area, the
// 3-band EQ (its switch and curve) and the low-pass VCF (its switch, cutoff
// and resonance, mod-wheel and wah switches, and the cutoff envelope with its
// four sliders and picture). The page is view state only.
//
// The editor attaches the six sliders through getSlider, then calls
// setUpControls once; its tree listener calls setEqOn, setVcfOn and
// setCutoffEnvelopeOn, and sets the mod-wheel and wah switches itself.
class RW4_FilterView : public juce::Component,
                       public juce::Slider::Listener
{
public:
    enum Page { eqPage = 1, vcfPage = 2 };
    static constexpr int numSliders = 6;

    explicit RW4_FilterView (juce::AudioProcessorValueTreeState& apvts);
    ~RW4_FilterView() override;

    // Once, after the slider attachments exist: adds the controls, shows the
    // EQ page and copies the envelope sliders into the picture.
    void setUpControls();

    // 0..3 the envelope sliders (attack, decay, sustain, release), 4 cutoff,
    // 5 resonance.
    juce::Slider& getSlider (int index);

    void setEqOn (bool on);
    void setVcfOn (bool on);
    void setCutoffEnvelopeOn (bool on);

    // Copies the four envelope sliders' values into the picture. A slider
    // whose attachment found it at its parameter's value already sends no
    // change, so the picture would keep its start values without this.
    void copyEnvelopeFromSliders();

    void onPageButton (juce::Button* button);
    void showPage();
    int getPage() const noexcept { return page; }

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;

    juce::AudioProcessorValueTreeState& apvts;

    RW4_SlideOnOff cutoffEnvelopeSwitch { apvts };
    RW4_SlideOnOff modWheelSwitch { apvts };
    RW4_SlideOnOff eqSwitch { apvts };
    RW4_SlideOnOff vcfSwitch { apvts };
    RW4_SlideOnOff wahSwitch { apvts };
    RW4_EQView eqView { apvts };
    RW4_EnvelopeView envelopeView;
    RW4_SliderAndLabel cutoffControl;
    RW4_SliderAndLabel resonanceControl;
    RW4_HorizSlider horizLook;
    juce::Slider filterAttack { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider filterDecay { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider filterSustain { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider filterRelease { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    RW4_SelectionButtonsLookFeel selectionButtonsLook;
    juce::TextButton eqPageButton { "3-band EQ" };
    juce::TextButton vcfPageButton { "Low-pass VCF" };

private:
    void setEnvelopeActive (bool active);

    int page = eqPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_FilterView)
};
