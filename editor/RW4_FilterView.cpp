/*
 * Lays out and runs a two-page filter panel, where a page change only shows or hides child
 * components and repaints the labels. Slider movements arrive through the listener callback and
 * are copied into the envelope picture. On/off states come in through the setters, which update
 * the switches first, because painting and the enabling of the envelope read the state back from
 * the switches. The envelope counts as active only while both the VCF and its own switch are on.
 */
#include "editor/RW4_FilterView.h"
#include "editor/SectionPanel.h"

#include "editor/Palette.h"
#include "processor/ParameterIDs.h"

namespace
{
    constexpr int pageButtonGroup = 1005;

    void drawLeftText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height)
    {
        g.drawText (text, x, y, width, height, juce::Justification::left, true);
    }

    // A text placed at a fixed position on one page.
    struct PlacedText
    {
        const char* text;
        int x, y, width, height;
    };

    // The scale beside and below the EQ curve.
    constexpr PlacedText eqScale[] {
        { "0dB", 40, 138, 30, 20 },   { "+10dB", 29, 76, 40, 20 },  { "-10dB", 31, 202, 40, 20 },
        { "-20dB", 31, 264, 40, 20 }, { "20Hz", 60, 278, 40, 20 },  { "500Hz", 170, 278, 40, 20 },
        { "5kHz", 316, 278, 40, 20 }, { "15kHz", 440, 278, 40, 20 },
    };
}

RW4_FilterView::RW4_FilterView (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
    setUpSelectionButton (*this, eqPageButton, pageButtonGroup, selectionButtonsLook);
    setUpSelectionButton (*this, vcfPageButton, pageButtonGroup, selectionButtonsLook);
    page = eqPage;

    eqPageButton.onClick = [this] { onPageButton (&eqPageButton); };
    vcfPageButton.onClick = [this] { onPageButton (&vcfPageButton); };

    for (auto* slider : { &filterAttack, &filterDecay, &filterSustain, &filterRelease })
        slider->addListener (this);

    cutoffEnvelopeSwitch.setPropertyId (ParameterIDs::cutoffenvon);
    modWheelSwitch.setPropertyId (ParameterIDs::filtmodwheelon);
    eqSwitch.setPropertyId (ParameterIDs::eqon);
    vcfSwitch.setPropertyId (ParameterIDs::vcfon);
    wahSwitch.setPropertyId (ParameterIDs::wahon);
}

RW4_FilterView::~RW4_FilterView()
{
    for (auto* slider : { &filterAttack, &filterDecay, &filterSustain, &filterRelease })
        slider->removeListener (this);
}

void RW4_FilterView::setUpControls()
{
    addAndMakeVisible (cutoffControl);
    cutoffControl.setUp ("Hz", 0, 15, 16.0f);
    cutoffControl.setLabelText ("Cutoff");

    addAndMakeVisible (resonanceControl);
    resonanceControl.setUp ("%", 0, 15, 16.0f);
    resonanceControl.setLabelText ("Resonance");

    for (auto* slider : { &filterAttack, &filterDecay, &filterSustain, &filterRelease })
    {
        // The sliders only borrow the look. horizLook is declared before them in the class, so it
        // is destroyed after them; keep that order, since JUCE requires a look-and-feel to outlive
        // the components using it.
        addAndMakeVisible (*slider);
        slider->setLookAndFeel (&horizLook);
    }

    for (auto* theSwitch : { &cutoffEnvelopeSwitch, &modWheelSwitch, &eqSwitch, &vcfSwitch, &wahSwitch })
        addAndMakeVisible (*theSwitch);

    addAndMakeVisible (envelopeView);
    // Opaque tells JUCE that the child covers its whole area, so nothing behind it is painted.
    // Both views keep that promise by starting their paint with fillAll, which also covers the
    // corners outside their rounded background.
    envelopeView.setOpaque (true);
    addAndMakeVisible (eqView);
    eqView.setOpaque (true);

    // Without a notification onClick does not run, so the page is set and shown by hand here.
    eqPageButton.setToggleState (true, juce::dontSendNotification);
    page = eqPage;
    showPage();

    copyEnvelopeFromSliders();
}

juce::Slider& RW4_FilterView::getSlider (int index)
{
    juce::Slider* const sliders[numSliders] { &filterAttack, &filterDecay, &filterSustain, &filterRelease,
                                              &cutoffControl.slider, &resonanceControl.slider };

    // A wrong index stops a debug build; otherwise it is clamped, so -1 gives the attack slider
    // and 9 the resonance slider.
    jassert (juce::isPositiveAndBelow (index, numSliders));
    return *sliders[juce::jlimit (0, numSliders - 1, index)];
}

void RW4_FilterView::onPageButton (juce::Button* button)
{
    // A button that is off asks for nothing. JUCE can also report a click for the radio button
    // that is being switched off, and acting on that one would bring back the page just left.
    if (button == nullptr || ! button->getToggleState())
        return;

    if (button == &eqPageButton)
    {
        eqPageButton.setToggleState (true, juce::dontSendNotification);
        page = eqPage;
    }
    else if (button == &vcfPageButton)
    {
        page = vcfPage;
    }

    showPage();
}

void RW4_FilterView::showPage()
{
    const auto vcfShown = page != eqPage;

    // Every control of the VCF page has to be in this list, or it would stay visible over the EQ
    // page. The two page buttons are left out because they serve both pages. The casts give the
    // list one element type.
    for (juce::Component* child : { (juce::Component*) &cutoffControl, (juce::Component*) &resonanceControl,
                                    (juce::Component*) &filterAttack, (juce::Component*) &filterDecay,
                                    (juce::Component*) &filterSustain, (juce::Component*) &filterRelease,
                                    (juce::Component*) &cutoffEnvelopeSwitch, (juce::Component*) &modWheelSwitch,
                                    (juce::Component*) &envelopeView, (juce::Component*) &vcfSwitch,
                                    (juce::Component*) &wahSwitch })
        child->setVisible (vcfShown);

    eqSwitch.setVisible (! vcfShown);
    eqView.setVisible (! vcfShown);
    // The labels are painted by this component rather than being children, so they change only
    // with a repaint.
    repaint();
}

void RW4_FilterView::sliderValueChanged (juce::Slider* slider)
{
    // A null slider matches none of the addresses below, so it ends in the final return and the
    // placeholder 0 is never stored.
    const auto value = slider != nullptr ? (float) slider->getValue() : 0.0f;

    if (slider == &filterAttack)
        envelopeView.attack = value;
    else if (slider == &filterDecay)
        envelopeView.decay = value;
    else if (slider == &filterSustain)
        envelopeView.sustain = value;
    else if (slider == &filterRelease)
        envelopeView.release = value;
    else
        return;

    envelopeView.repaint();
}

void RW4_FilterView::copyEnvelopeFromSliders()
{
    envelopeView.attack = (float) filterAttack.getValue();
    envelopeView.decay = (float) filterDecay.getValue();
    envelopeView.sustain = (float) filterSustain.getValue();
    envelopeView.release = (float) filterRelease.getValue();
    envelopeView.repaint();
}

// The view and the switch are told separately: the view needs the state for its mouse handling and
// curve colour, the switch for the scale's text colour in paint.
void RW4_FilterView::setEqOn (bool on)
{
    eqView.setEqOn (on);
    eqSwitch.setOn (on);
    repaint();
}

// Changes the look of the picture and whether the sliders respond, but leaves the envelope values
// alone, so the curve keeps its shape while dimmed.
void RW4_FilterView::setEnvelopeActive (bool active)
{
    envelopeView.active = active;
    envelopeView.repaint();

    for (auto* slider : { &filterAttack, &filterDecay, &filterSustain, &filterRelease })
        slider->setEnabled (active);
}

// The VCF switch is left out of the disabling, so the filter can be switched on again. The cutoff
// envelope switch is disabled but not set to off: with the VCF off and that switch on, the
// envelope is inactive, and it comes back when this is called with true.
void RW4_FilterView::setVcfOn (bool on)
{
    vcfSwitch.setOn (on);
    resonanceControl.setControlEnabled (on);
    cutoffControl.setControlEnabled (on);

    for (auto* theSwitch : { &wahSwitch, &modWheelSwitch, &cutoffEnvelopeSwitch })
        theSwitch->setSwitchEnabled (on);

    setEnvelopeActive (on && cutoffEnvelopeSwitch.isOn());
    repaint();
}

void RW4_FilterView::setCutoffEnvelopeOn (bool on)
{
    cutoffEnvelopeSwitch.setOn (on);
    // The same condition as in setVcfOn, so the two setters reach the same result whichever is
    // called first.
    setEnvelopeActive (vcfSwitch.isOn() && on);
    repaint();
}

void RW4_FilterView::resized()
{
    filterAttack.setBounds (20, 220, 140, 15);
    filterDecay.setBounds (20, 245, 140, 15);
    filterSustain.setBounds (20, 270, 140, 15);
    filterRelease.setBounds (20, 295, 140, 15);
    cutoffControl.setBounds (160, 80, 140, 55);
    resonanceControl.setBounds (300, 80, 160, 55);

    eqPageButton.setBounds (140, 18, 110, 24);
    vcfPageButton.setBounds (250, 18, 115, 24);
    eqSwitch.setBounds (60, 20, 37, 20);
    vcfSwitch.setBounds (400, 20, 37, 20);
    modWheelSwitch.setBounds (20, 82, 37, 20);
    wahSwitch.setBounds (20, 116, 37, 20);
    cutoffEnvelopeSwitch.setBounds (290, 175, 37, 20);
    envelopeView.setBounds (260, 222, 190, 90);
    // The position and size are tied to fixed numbers elsewhere: the curve is drawn for 400 by
    // 200, and the scale's labels are placed in this component's coordinates. For example, 0 dB
    // lies at about y 70.7 in the view, so at 150.7 here, within the 0dB label's area from 138 to
    // 158.
    eqView.setBounds (60, 80, 400, 200);
}

void RW4_FilterView::paint (juce::Graphics& g)
{
    const auto dimmedText = PaletteColours::dimmed (paletteText);

    paintSectionPanel (g, *this);

    if (page >= vcfPage)
    {
        g.setColour (vcfSwitch.isOn() ? paletteText : dimmedText);
        g.setFont (14.0f);
        drawLeftText (g, "Mod wheel", 63, 82, 80, 20);
        drawLeftText (g, "Wah-wah", 63, 116, 70, 20);
        g.setFont (16.0f);
        drawLeftText (g, "Cutoff Envelope", 175, 175, 160, 20);

        // These four names follow the envelope's own condition, so they dim together with the
        // sliders they describe.
        g.setColour (cutoffEnvelopeSwitch.isOn() && vcfSwitch.isOn() ? paletteText : dimmedText);
        g.setFont (14.0f);
        // Taking y from the sliders keeps the names beside them when resized changes their rows.
        drawLeftText (g, "Attack", 175, filterAttack.getY(), 60, 18);
        drawLeftText (g, "Decay", 175, filterDecay.getY(), 60, 18);
        drawLeftText (g, "Sustain", 175, filterSustain.getY(), 60, 18);
        drawLeftText (g, "Release", 175, filterRelease.getY(), 60, 18);
    }
    else
    {
        g.setColour (eqSwitch.isOn() ? paletteText : dimmedText);
        g.setFont (12.0f);

        for (const auto& label : eqScale)
            drawLeftText (g, label.text, label.x, label.y, label.width, label.height);
    }

    g.setColour (paletteText);
    g.fillRect (245, 21, 1, 18);
}
