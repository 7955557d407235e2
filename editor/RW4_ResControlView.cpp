/*
 * Lays out and draws the global spring knobs, the resonator input sliders and the output mixer at
 * fixed pixel positions. The constructor fixes the slider styles, setUpControls later adds the
 * children and lends them their looks, and the destructor takes those looks back. getSlider turns
 * the editor's flat index into one of the child sliders. Captions and numbers are not components:
 * paint draws them, largely at literal coordinates that have to be kept in step with the bounds
 * resized applies.
 */
#include "editor/RW4_ResControlView.h"
#include "editor/SectionPanel.h"

#include "editor/Palette.h"

namespace
{
    // The knobs step down by 53 pixels. paint repeats that step for the numbers beside them, so
    // both change together.
    const juce::Rectangle<int> driverGainBounds[RW4_ResControlView::numDriverGains] {
        { 212, 70, 47, 47 }, { 212, 123, 47, 47 }, { 212, 176, 47, 47 }, { 212, 229, 47, 47 },
    };

    const juce::Rectangle<int> gainMeterBounds[RW4_ResControlView::numBars] {
        { 280, 85, 31, 180 }, { 320, 85, 31, 180 }, { 360, 85, 31, 180 }, { 400, 85, 31, 180 }, { 440, 85, 31, 180 },
    };

    const juce::Rectangle<int> limiterBounds { 280, 288, 180, 17 };
    const juce::Rectangle<int> stiffnessBounds { 38, 57, 170, 45 };
    const juce::Rectangle<int> nonlinearBounds { 38, 127, 170, 45 };
    const juce::Rectangle<int> inputBarBounds { 20, 250, 110, 15 };
    const juce::Rectangle<int> inputMovBounds { 20, 284, 110, 15 };

    // The output channels each bar feeds, written under its meter: bars 1
    // and 5 both feed the first pair.
    const char* const outputPairTexts[RW4_ResControlView::numBars] { "1-2", "2-3", "3-4", "4-1", "1-2" };

    // Only links the child into the parent. The children are members of the view, so JUCE must not
    // be made to delete them.
    void addVisible (juce::Component& parent, juce::Component& child)
    {
        child.setVisible (true);
        parent.addChildComponent (child);
    }
}

RW4_ResControlView::RW4_ResControlView()
{
    for (auto& slider : driverGainSliders)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }

    for (auto* slider : { &inputBarSlider, &inputMovSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
}

RW4_ResControlView::~RW4_ResControlView()
{
    // The sliders go before their looks anyway; clearing the pointers keeps
    // that true whatever order the members are ever declared in.
    for (auto& slider : driverGainSliders)
        slider.setLookAndFeel (nullptr);

    inputBarSlider.setLookAndFeel (nullptr);
    inputMovSlider.setLookAndFeel (nullptr);
}

void RW4_ResControlView::setUpControls()
{
    for (auto& slider : driverGainSliders)
    {
        addVisible (*this, slider);
        // The four knobs share this one look and do not own it.
        slider.setLookAndFeel (&driverGainLook);
        slider.setColour (juce::Slider::trackColourId, paletteAccent.brighter());
    }

    for (auto& meter : gainMeters)
    {
        addVisible (*this, meter);
        // An opaque component has to fill its whole area itself, because JUCE may then leave out
        // painting the panel behind it.
        meter.setOpaque (true);
    }

    addVisible (*this, limiterView);
    limiterView.setOpaque (true);

    addVisible (*this, stiffnessControl);
    addVisible (*this, nonlinearControl);
    // The arguments are value suffix, decimals, value text height and caption height.
    stiffnessControl.setUp ("x", 2, 15, 15.0f);
    stiffnessControl.setLabelText ("Stiffness");
    nonlinearControl.setUp ("x", 2, 15, 15.0f);
    nonlinearControl.setLabelText ("Nonlinear");

    for (auto* slider : { &inputBarSlider, &inputMovSlider })
    {
        addVisible (*this, *slider);
        slider->setLookAndFeel (&inputLook);
    }
}

juce::Slider& RW4_ResControlView::getSlider (int index)
{
    switch (index)
    {
        case 0: return inputBarSlider;
        case 1: return inputMovSlider;
        case 2: return nonlinearControl.slider;
        case 3: return stiffnessControl.slider;
        default: break;
    }

    // The fader of bar k has index 5 + k, so 7 gives gainMeters[2]. The literal range assumes five
    // bars.
    if (index >= 5 && index <= 9)
        return gainMeters[index - 5].fader;

    if (index >= 10 && index <= 13)
        return driverGainSliders[index - 10];

    return stiffnessControl.slider;
}

juce::String RW4_ResControlView::getInputBarCaption() const
{
    // The cast drops any fraction before the 1 is added: a value of 2 reads "Bar 3". The text lies
    // outside the slider's bounds, so a change shows only once this view itself is repainted.
    return "Bar " + juce::String ((int) inputBarSlider.getValue() + 1);
}

void RW4_ResControlView::resized()
{
    for (int k = 0; k < numDriverGains; ++k)
        driverGainSliders[k].setBounds (driverGainBounds[k]);

    for (int k = 0; k < numBars; ++k)
        gainMeters[k].setBounds (gainMeterBounds[k]);

    limiterView.setBounds (limiterBounds);
    stiffnessControl.setBounds (stiffnessBounds);
    nonlinearControl.setBounds (nonlinearBounds);
    inputBarSlider.setBounds (inputBarBounds);
    inputMovSlider.setBounds (inputMovBounds);
}

void RW4_ResControlView::paint (juce::Graphics& g)
{
    const auto left = juce::Justification::left;
    const auto centred = juce::Justification::centred;

    paintSectionPanel (g, *this, -100.0f);

    // The rule between the resonator half and the output half.
    g.setColour (juce::Colours::black);
    g.fillRect (183, 0, 1, getHeight());

    g.setColour (paletteText);
    g.setFont (14.0f);
    g.drawText (getInputBarCaption(), 135, 247, 60, 20, left, true);
    g.drawText ("Sweep", 135, 276, 60, 20, left, true);
    g.drawText ("rate", 135, 289, 60, 20, left, true);
    g.drawText ("Driver", 216, 45, 35, 20, centred, true);

    for (int k = 0; k < numBars; ++k)
    {
        const auto meter = gainMeters[k].getBounds();
        // Taken from the meter's real position, so the heading follows any change to
        // gainMeterBounds.
        g.drawText ("Bar" + juce::String (k + 1), meter.getX(), meter.getY() - 40, 35, 20, centred, true);
    }

    g.setFont (12.0f);

    // Each number starts 16 pixels below the top of its knob: for k = 2 that is 86 + 106 = 192,
    // beside a knob starting at 176.
    for (int k = 0; k < numDriverGains; ++k)
        g.drawText (juce::String (k + 1), 202, 86 + 53 * k, 10, 20, left, true);

    // Unlike the headings above, this x is a literal copy of the meters' 40 pixel step, set 8
    // pixels in from each meter's left edge.
    for (int k = 0; k < numBars; ++k)
        g.drawText (outputPairTexts[k], 288 + 40 * k, 260, 20, 20, left, true);

    g.drawText ("Limiter", 216, 286, 50, 20, left, true);

    g.setFont (16.0f);
    g.setColour (PaletteColours::grey (0.9f));
    g.drawText ("Global springs", 10, 10, 180, 20, centred, true);
    g.drawText ("4 channel Output mix", 180, 10, getWidth() - 180, 20, centred, true);
    g.drawText ("Resonator input", 40, 207, 120, 20, left, true);
}
