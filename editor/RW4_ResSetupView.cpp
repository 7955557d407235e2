/*
 * Stacks the controls of all bars in one place and those of all springs in another, and switches
 * between them by visibility alone. The constructor adds the dial, padlocks and switches,
 * setUpControls adds the knobs and then selects bar 0 and spring 0, which hides the rest. A click
 * in the top strip goes through mouseDown to selectBar or selectSpring and raises a flag for the
 * editor's timer. The headings and the "+" and "-" signs are painted, not components, so each
 * selection change has to repaint the view.
 */
#include "editor/RW4_ResSetupView.h"
#include "editor/SectionPanel.h"

#include "editor/Palette.h"
#include "processor/StateTreeAccess.h"

namespace
{
    // Every knob of the view: value text 15 high, caption 16 high.
    constexpr int valueTextHeight = 15;
    constexpr float captionHeight = 16.0f;

    // What differs from knob to knob; setUpKnob adds the text heights they share.
    struct KnobSetUp
    {
        const char* caption;
        const char* suffix;
        int decimals;
    };

    const KnobSetUp sustainSetUp { "Sustain", "sec", 1 };
    const KnobSetUp toneSetUp { "Tone", "%", 0 };
    const KnobSetUp massSetUp { "Mass", "", 1 };
    // The springFreq controls carry the caption "Stiffness". The bars' own stiffness property is
    // the one labelled "Rigidity", edited by the dial.
    const KnobSetUp springFreqSetUp { "Stiffness", "%", 0 };
    const KnobSetUp springNonlinSetUp { "Nonlinear", "%", 0 };
    const KnobSetUp springDecaySetUp { "Decay", "%", 0 };

    // Every bar's controls share one place, as do every spring's.
    const juce::Rectangle<int> sustainBounds { 65, 105, 200, 50 };
    const juce::Rectangle<int> toneBounds { 65, 180, 200, 50 };
    const juce::Rectangle<int> massBounds { 65, 255, 200, 50 };
    const juce::Rectangle<int> springFreqBounds { 298, 105, 200, 50 };
    const juce::Rectangle<int> springNonlinBounds { 298, 180, 200, 50 };
    const juce::Rectangle<int> springDecayBounds { 298, 255, 200, 50 };
    const juce::Rectangle<int> rigidityDialBounds { 65, 51, 48, 40 };
    // The padlock lies inside the stepping strip but left of the stepping areas, and as a child
    // component it covers the view there.
    const juce::Rectangle<int> lockButtonBounds { 20, 6, 14, 24 };
    const juce::Rectangle<int> springSwitchBounds { 310, 60, 37, 20 };

    // The stepping texts live in the strip above y = 40.
    constexpr float stepperStripBottom = 40.0f;

    void addVisible (juce::Component& parent, juce::Component& child)
    {
        child.setVisible (true);
        parent.addChildComponent (child);
    }

    void setUpKnob (juce::Component& parent, RW4_SliderAndLabel& control, const KnobSetUp& setUp)
    {
        addVisible (parent, control);
        control.setUp (setUp.suffix, setUp.decimals, valueTextHeight, captionHeight);
        control.setLabelText (setUp.caption);
    }

    juce::Colour stepperColour (bool pressed)
    {
        return pressed ? paletteText.darker().darker() : paletteText;
    }
}

// The list holds one switch for each of the ten springs and has to match numSprings. The switches
// and the dial are given the parameter, not the apvts member, because that reference is declared
// after them and is bound last.
RW4_ResSetupView::RW4_ResSetupView (juce::AudioProcessorValueTreeState& state)
    : springSwitches { RW4_SlideOnOff (state), RW4_SlideOnOff (state), RW4_SlideOnOff (state), RW4_SlideOnOff (state),
                       RW4_SlideOnOff (state), RW4_SlideOnOff (state), RW4_SlideOnOff (state), RW4_SlideOnOff (state),
                       RW4_SlideOnOff (state), RW4_SlideOnOff (state) },
      rigidityDial (state),
      apvts (state)
{
    addVisible (*this, rigidityDial);

    for (auto& lock : lockButtons)
        addVisible (*this, lock);

    for (int s = 0; s < numSprings; ++s)
    {
        addVisible (*this, springSwitches[s]);
        // Ties each switch to its own spring's property, so the switches need no mapping when the
        // selection changes.
        springSwitches[s].setPropertyId (ParameterIDs::springOn (s));
    }
}

RW4_ResSetupView::~RW4_ResSetupView() = default;

void RW4_ResSetupView::setUpControls()
{
    for (int b = 0; b < numBars; ++b)
    {
        setUpKnob (*this, sustainControls[b], sustainSetUp);
        setUpKnob (*this, toneControls[b], toneSetUp);
        setUpKnob (*this, massControls[b], massSetUp);
    }

    for (int s = 0; s < numSprings; ++s)
    {
        setUpKnob (*this, springFreqControls[s], springFreqSetUp);
        setUpKnob (*this, springNonlinControls[s], springNonlinSetUp);
        setUpKnob (*this, springDecayControls[s], springDecaySetUp);
    }

    // Has to follow the loops: setUpKnob leaves every knob visible, and these calls reduce each
    // stack to a single set.
    selectBar (0);
    selectSpring (0);
}

void RW4_ResSetupView::selectBar (int bar)
{
    // Limits the index before it reaches the arrays: 7 selects bar 4, and -1 selects bar 0.
    bar = juce::jlimit (0, numBars - 1, bar);

    for (int b = 0; b < numBars; ++b)
    {
        sustainControls[b].setVisible (false);
        toneControls[b].setVisible (false);
        massControls[b].setVisible (false);
    }

    for (auto& lock : lockButtons)
        lock.setVisible (false);

    selectedBar = bar;
    sustainControls[bar].setVisible (true);
    toneControls[bar].setVisible (true);
    massControls[bar].setVisible (true);
    lockButtons[bar].setVisible (true);
    // Loads the new bar's rigidity from the state tree and makes later drags of the dial write to
    // that bar.
    rigidityDial.setBar (bar);
    repaint();
}

void RW4_ResSetupView::selectSpring (int spring)
{
    spring = clampSpring (spring);

    for (int s = 0; s < numSprings; ++s)
    {
        springFreqControls[s].setVisible (false);
        springNonlinControls[s].setVisible (false);
        springDecayControls[s].setVisible (false);
        springSwitches[s].setVisible (false);
    }

    // paint builds the spring heading from this member, so the repaint below is what updates the
    // text.
    selectedSpring = spring;
    springFreqControls[spring].setVisible (true);
    springNonlinControls[spring].setVisible (true);
    springDecayControls[spring].setVisible (true);
    springSwitches[spring].setVisible (true);
    repaint();
}

void RW4_ResSetupView::setSpringOn (int spring, bool on)
{
    // Ignored rather than limited as in selectSpring: limiting 10 to 9 would switch the wrong
    // spring's controls.
    if (spring < 0 || spring >= numSprings)
        return;

    // Works on hidden springs as well, so a spring already looks right when it is selected later.
    // Visibility stays untouched here.
    springSwitches[spring].setOn (on);
    springFreqControls[spring].setControlEnabled (on);
    springNonlinControls[spring].setControlEnabled (on);
    springDecayControls[spring].setControlEnabled (on);
}

juce::Slider& RW4_ResSetupView::getBarSlider (int index)
{
    // Each block of five indices is one kind of knob, counted from 1: 8 gives the "Tone" of bar 2,
    // and 13 its "Mass".
    if (index >= 1 && index <= 5)
        return sustainControls[index - 1].slider;
    if (index >= 6 && index <= 10)
        return toneControls[index - 6].slider;
    if (index >= 11 && index <= 15)
        return massControls[index - 11].slider;

    return sustainControls[0].slider;
}

// These three limit the index instead of failing, so 12 returns the slider of spring 9.
juce::Slider& RW4_ResSetupView::getSpringFreqSlider (int spring) { return springFreqControls[clampSpring (spring)].slider; }
juce::Slider& RW4_ResSetupView::getSpringNonlinSlider (int spring) { return springNonlinControls[clampSpring (spring)].slider; }
juce::Slider& RW4_ResSetupView::getSpringDecaySlider (int spring) { return springDecayControls[clampSpring (spring)].slider; }

void RW4_ResSetupView::resized()
{
    // Hidden controls are placed too, so a selection change needs no new layout.
    for (int b = 0; b < numBars; ++b)
    {
        sustainControls[b].setBounds (sustainBounds);
        toneControls[b].setBounds (toneBounds);
        massControls[b].setBounds (massBounds);
        lockButtons[b].setBounds (lockButtonBounds);
    }

    for (int s = 0; s < numSprings; ++s)
    {
        springFreqControls[s].setBounds (springFreqBounds);
        springNonlinControls[s].setBounds (springNonlinBounds);
        springDecayControls[s].setBounds (springDecayBounds);
        springSwitches[s].setBounds (springSwitchBounds);
    }

    rigidityDial.setBounds (rigidityDialBounds);
}

// -----------------------------------------------------------------------------

void RW4_ResSetupView::mouseDown (const juce::MouseEvent& event)
{
    // A step shows the newly selected bar's rigidity, read from the tree.
    const StateTreeAccess access (apvts);

    const auto x = event.position.x;
    const auto y = event.position.y;

    // Written as a negation so that a y that is not a number is turned away as well.
    if (! (y < stepperStripBottom))
        return;

    // Stepping past either end does nothing at all: no pressed look, no flag.
    if (x > 150.0f && x < 170.0f)
    {
        if (selectedBar != numBars - 1)
        {
            barPlusPressed = true;
            barSelectionChanged = true;
            // With bar 1 selected, a click at x = 160 selects bar 2 and the heading reads "Bar 3".
            // The repaint in selectBar also shows the pressed sign.
            selectBar (selectedBar + 1);
        }
    }
    else if (x > 173.0f && x < 190.0f)
    {
        if (selectedBar != 0)
        {
            barMinusPressed = true;
            barSelectionChanged = true;
            selectBar (selectedBar - 1);
        }
    }
    else if (x > 400.0f && x < 422.0f)
    {
        // The same scheme for the springs, with the dividing line at x = 422 and a dead gap up to
        // 426.
        if (selectedSpring != numSprings - 1)
        {
            springPlusPressed = true;
            springSelectionChanged = true;
            selectSpring (selectedSpring + 1);
        }
    }
    else if (x > 426.0f && x < 450.0f)
    {
        if (selectedSpring != 0)
        {
            springMinusPressed = true;
            springSelectionChanged = true;
            selectSpring (selectedSpring - 1);
        }
    }
}

void RW4_ResSetupView::mouseUp (const juce::MouseEvent&)
{
    // Clears all four, since the release may happen anywhere. The two selection flags stay set,
    // because the editor's timer clears them once it has read them.
    barPlusPressed = false;
    barMinusPressed = false;
    springPlusPressed = false;
    springMinusPressed = false;
    repaint();
}

void RW4_ResSetupView::paint (juce::Graphics& g)
{

    paintSectionPanel (g, *this);

    g.setColour (juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 1.0f));
    g.fillRect (243, 0, 1, getHeight());

    const auto left = juce::Justification::left;

    g.setColour (paletteText);
    g.setFont (16.0f);
    g.drawText ("Rigidity", 126, 56, 100, 30, left, true);

    g.setColour (paletteBrightText);
    g.setFont (18.0f);
    g.drawText (getBarHeading(), 82, 13, 80, 20, left, true);
    g.drawText (getSpringHeading(), 314, 13, 80, 20, left, true);

    g.setFont (24.0f);
    // The signs and dividing lines sit at literal positions that belong to the click areas in
    // mouseDown; moving one means moving the other.
    g.setColour (stepperColour (barPlusPressed));
    g.drawText ("+", 151, 14, 20, 20, left, true);
    g.setColour (paletteText);
    g.fillRect (170, 15, 1, 16);
    g.setColour (stepperColour (barMinusPressed));
    g.drawText ("-", 178, 11, 20, 20, left, true);

    g.setColour (stepperColour (springPlusPressed));
    g.drawText ("+", 402, 14, 20, 20, left, true);
    g.setColour (paletteText);
    g.fillRect (422, 15, 1, 16);
    g.setColour (stepperColour (springMinusPressed));
    g.drawText ("-", 430, 11, 20, 20, left, true);
}
