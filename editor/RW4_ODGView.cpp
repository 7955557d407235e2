/*
 * Builds and runs the panel with the Drive slider and the section that is either a delay or a
 * gate. A click on a type button only writes "gdtype" to the state tree; the view changes when
 * setGateDelayType() is called. That method, setHostSync(), setGateDelayOn() and setLfo2On() store
 * their value in mode, hostSync, gateDelayOn and lfo2On, from which visibility, enabling and the
 * painted captions follow. setUpControls() has to run before the knobs can appear, and
 * setGateDelayType() after it, to hide those of the other type.
 */
#include "editor/RW4_ODGView.h"
#include "editor/SectionPanel.h"

#include "editor/Palette.h"
#include "processor/ParameterIDs.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateTreeAccess.h"

namespace
{
    // Sharing one radio group makes switching one type button on turn the other off.
    constexpr int typeButtonGroup = 1006;
    constexpr int knobTextHeight = 16;
    constexpr float knobCaptionHeight = 16.0f;

    // One knob's text and place. The pointer to member lets a single constant table serve any
    // instance of the view, both in setUpControls() and in resized().
    struct KnobSetting
    {
        RW4_SliderAndLabel RW4_ODGView::* member;
        const char* caption;
        const char* suffix;
        int decimals;
        int x, y, width, height;
    };

    // Rows may overlap, as only one type's knobs show at a time. LFO1 freq and LFO1 rate even
    // share the same bounds, because host sync decides which of them is visible. A knob without a
    // row would get neither caption nor bounds.
    const KnobSetting knobSettings[] {
        { &RW4_ODGView::gateThreshold, "Threshold", "", 2, 115, 70, 150, 50 },
        { &RW4_ODGView::gateDepth, "Depth", "%", 0, 115, 140, 150, 50 },
        { &RW4_ODGView::lfo1Freq, "LFO1 freq", "Hz", 1, 115, 210, 150, 50 },
        { &RW4_ODGView::lfo1Rate, "LFO1 rate", "x", 0, 115, 210, 150, 50 },
        { &RW4_ODGView::lfo2Freq, "LFO2 freq", "x", 2, 280, 70, 150, 50 },
        { &RW4_ODGView::lfo2Phase, "LFO2 phase", "deg", 0, 280, 140, 150, 50 },
        { &RW4_ODGView::delayRate, "Rate", "bpm", 0, 115, 190, 150, 50 },
        { &RW4_ODGView::delayFeedback, "Feedback", "%", 0, 115, 90, 150, 50 },
        { &RW4_ODGView::delayLevel, "Level", "%", 0, 280, 90, 150, 50 },
        { &RW4_ODGView::delayNote, "Note", "x", 0, 280, 190, 150, 50 },
    };

    void drawLeftText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height)
    {
        g.drawText (text, x, y, width, height, juce::Justification::left, true);
    }
}

RW4_ODGView::RW4_ODGView (SkarnvelAudioProcessor& audioProcessor, juce::AudioProcessorValueTreeState& parameterState)
    : processor (audioProcessor), apvts (parameterState)
{
    // Starting values only, until the setters bring the real state.
    mode = delayMode;
    gateDelayOn = hostSync = lfo2On = false;

    addAndMakeVisible (gateDelaySwitch);
    setUpSelectionButton (*this, delayButton, typeButtonGroup, selectionButtonsLook);
    setUpSelectionButton (*this, gateButton, typeButtonGroup, selectionButtonsLook);
    delayButton.onClick = [this] { onTypeButton (&delayButton); };
    gateButton.onClick = [this] { onTypeButton (&gateButton); };

    // Listened to for the end of a drag, see sliderDragEnded(). The destructor has to remove the
    // same four.
    for (auto* knob : { &lfo1Freq, &lfo1Rate, &lfo2Phase, &lfo2Freq })
        knob->slider.addListener (this);

    gateDelaySwitch.setPropertyId (ParameterIDs::gdon);
    hostSyncSwitch.setPropertyId (ParameterIDs::hostsyncon);
    lfo2Switch.setPropertyId (ParameterIDs::lfo2on);
    addLfosSwitch.setPropertyId (ParameterIDs::addlfos);
}

RW4_ODGView::~RW4_ODGView()
{
    for (auto* knob : { &lfo1Freq, &lfo1Rate, &lfo2Phase, &lfo2Freq })
        knob->slider.removeListener (this);
}

// Adds and labels the controls. A JUCE slider attachment installs its own textFromValueFunction,
// so one made for Drive after this call would bring the parameter's text back.
void RW4_ODGView::setUpControls()
{
    addAndMakeVisible (driveSlider);
    driveSlider.setLookAndFeel (&vertLook);
    driveSlider.setTextValueSuffix ("%");
    // The box shows the slider's own value, not the parameter's text.
    driveSlider.textFromValueFunction = nullptr;
    driveSlider.setNumDecimalPlacesToDisplay (0);
    driveSlider.setTextBoxIsEditable (false);
    driveSlider.setColour (juce::Slider::trackColourId, PaletteColours::lightAccent());

    auto addKnob = [this] (RW4_SliderAndLabel& knob)
    {
        addAndMakeVisible (knob);

        for (const auto& setting : knobSettings)
        {
            // Finds the knob's row by comparing addresses, so the order of the table does not
            // matter.
            if (&(this->*setting.member) == &knob)
            {
                knob.setUp (setting.suffix, setting.decimals, knobTextHeight, knobCaptionHeight);
                knob.setLabelText (setting.caption);
            }
        }
    };

    addKnob (gateThreshold);
    addKnob (gateDepth);
    addKnob (lfo1Freq);
    addKnob (lfo1Rate);
    // addKnob() makes every knob visible; this one would cover LFO1 freq, which has the same
    // bounds.
    lfo1Rate.setVisible (false);
    addAndMakeVisible (hostSyncSwitch);
    addKnob (lfo2Freq);
    addKnob (lfo2Phase);
    addAndMakeVisible (lfo2Switch);
    addAndMakeVisible (addLfosSwitch);
    addKnob (delayFeedback);
    addKnob (delayRate);
    addKnob (delayLevel);
    addKnob (delayNote);
}

// Callers depend on this order: 0 is Drive, 3 is LFO1 freq, 10 is Note. A new slider needs an
// entry here and a matching numSliders, since a count larger than the list would leave null
// pointers. An index out of range asserts in debug builds and is otherwise clamped, so -1 gives
// Drive.
juce::Slider& RW4_ODGView::getSlider (int index)
{
    juce::Slider* const sliders[numSliders] {
        &driveSlider,       &gateThreshold.slider, &gateDepth.slider,     &lfo1Freq.slider,
        &lfo1Rate.slider,   &lfo2Freq.slider,      &lfo2Phase.slider,     &delayRate.slider,
        &delayFeedback.slider, &delayLevel.slider, &delayNote.slider,
    };

    jassert (juce::isPositiveAndBelow (index, numSliders));
    return *sliders[juce::jlimit (0, numSliders - 1, index)];
}

void RW4_ODGView::onTypeButton (juce::Button* button)
{
    // Lives until the method returns, so it spans both the reading and the writing of "gdtype".
    const StateTreeAccess access (processor);

    // The radio group also calls this for the button it turns off.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto type = button == &delayButton ? (int) delayMode : (int) gateMode;

    // A loaded tree holds "gdtype" as text: writing the same number as an int
    // would still count as a change (a rebuild and a modified preset) for a
    // click on the button already on.
    if ((int) apvts.state.getProperty (ParameterIDs::gdtype) == type)
        return;

    // Without an undo manager the change is not recorded for undo. mode is still the old one here.
    apvts.state.setProperty (ParameterIDs::gdtype, type, nullptr);
}

// Any value other than delayMode counts as the gate. The buttons are set without notification, so
// onTypeButton() does not run and write the type back to the tree.
void RW4_ODGView::setGateDelayType (int type)
{
    if (type == delayMode)
    {
        delayButton.setToggleState (true, juce::dontSendNotification);
        mode = delayMode;
    }
    else
    {
        gateButton.setToggleState (true, juce::dontSendNotification);
        mode = gateMode;
    }

    showControlsForType();
}

void RW4_ODGView::showControlsForType()
{
    const auto gate = mode != delayMode;

    // The casts give controls of different classes one common pointer type for the list.
    for (juce::Component* control : { (juce::Component*) &gateThreshold, (juce::Component*) &gateDepth,
                                      (juce::Component*) &lfo2Freq, (juce::Component*) &lfo2Phase,
                                      (juce::Component*) &lfo2Switch, (juce::Component*) &addLfosSwitch })
        control->setVisible (gate);

    for (auto* control : { &delayRate, &delayLevel, &delayFeedback, &delayNote })
        control->setVisible (! gate);

    // Both types use host sync, so its switch is never hidden here.
    hostSyncSwitch.setVisible (true);

    // With host sync the first LFO runs at a multiple of the tempo.
    lfo1Rate.setVisible (gate && hostSync);
    // In delay mode both LFO1 knobs are hidden; in gate mode exactly one shows.
    lfo1Freq.setVisible (gate && ! hostSync);

    repaint();
}

void RW4_ODGView::setHostSync (bool on)
{
    hostSync = on;
    // A synced delay takes its rate from the host's tempo.
    delayRate.setControlEnabled (! on && gateDelayOn);
    showControlsForType();
}

// LFO2's controls need both flags. Since lfo2On is kept while the section is off, switching the
// section on again restores them. Both setters call this after storing their flag.
void RW4_ODGView::enableLfo2Controls()
{
    const auto enabled = lfo2On && gateDelayOn;
    lfo2Freq.setControlEnabled (enabled);
    lfo2Phase.setControlEnabled (enabled);
    addLfosSwitch.setSwitchEnabled (enabled);
}

void RW4_ODGView::setGateDelayOn (bool on)
{
    gateDelaySwitch.setOn (on);
    // Must be stored before enableLfo2Controls() reads it.
    gateDelayOn = on;

    for (auto* knob : { &gateThreshold, &gateDepth, &lfo1Freq, &lfo1Rate })
        knob->setControlEnabled (on);

    hostSyncSwitch.setSwitchEnabled (on);
    // Depends on the section alone; if it also needed lfo2On, LFO2 could not be switched on from
    // here.
    lfo2Switch.setSwitchEnabled (on);
    enableLfo2Controls();

    // The same condition as in setHostSync(), so the two setters may be called in either order.
    delayRate.setControlEnabled (on && ! hostSync);

    for (auto* knob : { &delayFeedback, &delayLevel, &delayNote })
        knob->setControlEnabled (on);

    repaint();
}

void RW4_ODGView::setLfo2On (bool on)
{
    lfo2Switch.setOn (on);
    lfo2On = on;
    enableLfo2Controls();
    repaint();
}

// The listener interface demands this method; only the end of a drag matters here.
void RW4_ODGView::sliderValueChanged (juce::Slider*)
{
}

void RW4_ODGView::sliderDragEnded (juce::Slider* slider)
{
    // New LFO settings take effect from a common start, so the two gate LFOs
    // stay in the phase relation the user set.
    if (slider == &lfo1Freq.slider || slider == &lfo1Rate.slider || slider == &lfo2Freq.slider
        || slider == &lfo2Phase.slider)
        processor.resetGateLfoPhase();
}

// The layout is fixed and ignores the panel's size. Hidden controls are placed too, so a change of
// type needs no new layout.
void RW4_ODGView::resized()
{
    driveSlider.setBounds (26, 55, 35, 250);

    for (const auto& setting : knobSettings)
        (this->*setting.member).setBounds (setting.x, setting.y, setting.width, setting.height);

    gateDelaySwitch.setBounds (360, 16, 37, 20);
    hostSyncSwitch.setBounds (125, 281, 37, 20);
    lfo2Switch.setBounds (292, 281, 37, 20);
    addLfosSwitch.setBounds (292, 225, 37, 20);
    delayButton.setBounds (150, 14, 90, 24);
    gateButton.setBounds (240, 14, 90, 24);
}

void RW4_ODGView::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto dimmedText = PaletteColours::dimmed (paletteText);

    paintSectionPanel (g, *this);

    // The rule between the Drive slider and the rest.
    g.setColour (juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.01f, 1.0f));
    g.fillRect (juce::Rectangle<float> (83.0f, 0.0f, 1.0f, h));

    g.setFont (16.0f);
    g.setColour (gateDelayOn ? paletteText : dimmedText);
    // The captions are painted, not child components, so they have to move with the switches
    // placed in resized(): this one starts 15 to the right of its switch, which ends at x = 162.
    drawLeftText (g, "Host sync", 177, 282, 100, 20);

    // Matches the switches that showControlsForType() shows only for the gate.
    if (mode == gateMode)
    {
        drawLeftText (g, "LFO2 On", 347, 282, 100, 20);
        // Dimmed by the same condition that disables the switch in enableLfo2Controls().
        g.setColour (lfo2On && gateDelayOn ? paletteText : dimmedText);
        drawLeftText (g, "Add LFOs", 347, 226, 100, 20);
    }

    g.setColour (paletteBrightText);
    g.setFont (18.0f);
    g.drawText ("Drive", 2, 15, 80, 20, juce::Justification::centred, true);

    // A thin divider at x = 240, where the Delay button ends and the Gate button begins.
    g.setColour (juce::Colour::fromFloatRGBA (0.6f, 0.6f, 0.6f, 1.0f));
    g.fillRect (240, 18, 1, 18);
}
