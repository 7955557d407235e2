/*
 * Shows the excitation page: five type buttons and, beside them, the controls of the chosen type.
 * A click only writes the type to the state tree; setExcitationType is what moves the page, by
 * setting the button and excitationType, from which showControlsForType and paint derive
 * everything visible. MPE mode is read from the tree whenever it is needed and hides further
 * controls and captions. setUpControls and resized both work from the knobSettings table, which
 * must therefore hold a row for each knob.
 */
#include "editor/RW4_DriverView.h"
#include "editor/SectionPanel.h"

#include <algorithm>

#include "editor/Palette.h"
#include "processor/ParameterIDs.h"
#include "processor/StateTreeAccess.h"

namespace
{
    constexpr int typeButtonGroup = 1003;

    // These numbers are the values stored under etype, and minus one they index typeButtons().
    // Reordering them would change the meaning of stored states.
    enum ExcitationType { sawtooth = 1, pluckedString, bowedString, pitchedBar, strikers };

    // Types start at 1, so bit 0 stays unused: pluckedString (2) gives 4, bowedString 8 and
    // pitchedBar 16, which makes stringTypes 28.
    constexpr unsigned typeBit (int type) { return 1u << type; }
    constexpr unsigned stringTypes = typeBit (pluckedString) | typeBit (bowedString) | typeBit (pitchedBar);

    // A knob: its text settings and where it sits.
    struct KnobSetting
    {
        // A pointer to member names the knob without an instance, so one constant table serves
        // each view through this->*member.
        RW4_SliderAndLabel RW4_DriverView::* member;
        const char* caption;
        const char* suffix;
        int decimals;
        int valueTextHeight;
        float captionHeight;
        int x, y, width, height;
    };

    // In the order the controls are added. The sawtooth and string groups
    // share positions; only one is visible at a time.
    const KnobSetting knobSettings[] {
        { &RW4_DriverView::stringSustain, "Sustain", "sec", 1, 15, 16.0f, 145, 70, 150, 50 },
        { &RW4_DriverView::stringTone, "Tone", "%", 0, 15, 16.0f, 295, 70, 150, 50 },
        { &RW4_DriverView::stringInharmonic, "Inharmonic", "%", 0, 15, 16.0f, 145, 155, 150, 50 },
        { &RW4_DriverView::stringChorus, "Chorus", "%", 0, 15, 16.0f, 295, 155, 150, 50 },
        { &RW4_DriverView::sawAttack, "Attack", "sec", 2, 15, 16.0f, 145, 70, 150, 50 },
        { &RW4_DriverView::sawDecay, "Decay", "sec", 1, 15, 16.0f, 295, 70, 150, 50 },
        { &RW4_DriverView::sawRelease, "Release", "sec", 2, 15, 16.0f, 145, 155, 150, 50 },
        { &RW4_DriverView::sawTone, "Tone", "%", 0, 15, 16.0f, 295, 155, 150, 50 },
        { &RW4_DriverView::sawPortamento, "Portamento", "ms", 0, 15, 16.0f, 145, 240, 150, 50 },
        { &RW4_DriverView::strikerRandomisation, "Randomisation", "%", 0, 17, 18.0f, 190, 60, 180, 55 },
        { &RW4_DriverView::strikerRate, "Rate", "Hz", 2, 17, 18.0f, 190, 145, 180, 55 },
    };

    // Which types show a control, and whether MPE mode hides it again.
    struct Visibility
    {
        juce::Component* control;
        unsigned shownForTypes;
        bool hiddenInMpeMode;
    };

    // The final true shortens text that does not fit its box with an ellipsis.
    void drawLeftText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height)
    {
        g.drawText (text, x, y, width, height, juce::Justification::left, true);
    }
}

RW4_DriverView::RW4_DriverView (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
    for (auto* button : typeButtons())
        setUpSelectionButton (*this, *button, typeButtonGroup, selectionButtonsLook);

    for (auto* button : typeButtons())
        button->onClick = [this, button] { onExcitationButton (button); };

    // A valid type from the start gives showControlsForType and paint a page to show before
    // setExcitationType is first called.
    excitationType = sawtooth;
    polyphonicSwitch.setPropertyId (ParameterIDs::polyon);
    strikerHostSyncSwitch.setPropertyId (ParameterIDs::strikehostsync);
}

RW4_DriverView::~RW4_DriverView() = default;

std::array<juce::TextButton*, RW4_DriverView::numTypes> RW4_DriverView::typeButtons()
{
    // The order must match ExcitationType, since position plus one is the type: pitchedBarButton
    // at index 3 is type 4. The column on screen follows the same order.
    return { &sawtoothButton, &pluckedStringButton, &bowedStringButton, &pitchedBarButton, &strikersButton };
}

void RW4_DriverView::setUpControls()
{
    auto addKnob = [this] (RW4_SliderAndLabel& knob)
    {
        addAndMakeVisible (knob);

        for (const auto& setting : knobSettings)
        {
            // Rows are matched by address. A knob without a row would still be added, but with
            // neither text settings nor caption.
            if (&(this->*setting.member) == &knob)
            {
                knob.setUp (setting.suffix, setting.decimals, setting.valueTextHeight, setting.captionHeight);
                knob.setLabelText (setting.caption);
            }
        }
    };

    addKnob (stringSustain);
    addKnob (stringTone);
    addKnob (stringInharmonic);
    addKnob (stringChorus);
    addAndMakeVisible (pluckPosition);
    // setLookAndFeel takes no ownership: the look must live as long as the slider uses it.
    pluckPosition.setLookAndFeel (&pluckLook);
    addAndMakeVisible (pickupPosition);
    pickupPosition.setLookAndFeel (&pickupLook);
    addKnob (sawAttack);
    addKnob (sawDecay);
    addKnob (sawRelease);
    addKnob (sawTone);
    addKnob (sawPortamento);
    addAndMakeVisible (polyphonicSwitch);
    addKnob (strikerRandomisation);
    addKnob (strikerRate);
    addAndMakeVisible (strikerHostSyncSwitch);

    // Must come last: addAndMakeVisible has just shown every control, including those that share a
    // position.
    showControlsForType();
}

juce::Slider& RW4_DriverView::getSlider (int index)
{
    // This order defines what an index means to callers. It differs from knobSettings, where the
    // string knobs come first, so the two cannot be interchanged.
    juce::Slider* const sliders[numSliders] {
        &sawAttack.slider,      &sawDecay.slider,          &sawRelease.slider,    &sawTone.slider,
        &sawPortamento.slider,  &stringSustain.slider,     &stringTone.slider,    &stringInharmonic.slider,
        &stringChorus.slider,   &pluckPosition,            &pickupPosition,       &strikerRandomisation.slider,
        &strikerRate.slider,
    };

    jassert (juce::isPositiveAndBelow (index, numSliders));
    // The assertion acts in debug builds only; in release a bad index is clamped, so -1 yields
    // sawAttack's slider.
    return *sliders[juce::jlimit (0, numSliders - 1, index)];
}

// A type outside 1 to 5 leaves the button and excitationType as they were, but visibility is still
// worked out again and the view repainted. The button is set without notification, so showing a
// type does not run onExcitationButton and write to the tree.
void RW4_DriverView::setExcitationType (int type)
{
    if (type >= sawtooth && type <= strikers)
    {
        // The radio group turns the other buttons off, also silently.
        typeButtons()[(size_t) (type - 1)]->setToggleState (true, juce::dontSendNotification);
        excitationType = type;
    }

    showControlsForType();
}

bool RW4_DriverView::isMpeModeOn() const
{
    // A missing property reads as off.
    return (bool) apvts.state.getProperty (ParameterIDs::mpemode);
}

void RW4_DriverView::showControlsForType()
{
    if (excitationType >= sawtooth && excitationType <= strikers)
    {
        // Built on each call because it points at this view's own controls. In MPE mode the
        // sawtooth page keeps attack, decay and release and loses portamento, the polyphonic
        // switch and tone.
        const Visibility visibilities[] {
            { &sawAttack, typeBit (sawtooth), false },
            { &sawDecay, typeBit (sawtooth), false },
            { &sawRelease, typeBit (sawtooth), false },
            { &sawPortamento, typeBit (sawtooth), true },
            { &polyphonicSwitch, typeBit (sawtooth), true },
            { &sawTone, typeBit (sawtooth), true },
            { &stringSustain, stringTypes, false },
            { &stringTone, stringTypes, false },
            { &stringInharmonic, stringTypes, false },
            { &stringChorus, typeBit (pluckedString) | typeBit (pitchedBar), false },
            { &pluckPosition, stringTypes, false },
            { &pickupPosition, stringTypes, false },
            { &strikerRandomisation, typeBit (strikers), false },
            { &strikerRate, typeBit (strikers), false },
            { &strikerHostSyncSwitch, typeBit (strikers), false },
        };

        const auto mpeMode = isMpeModeOn();

        for (const auto& entry : visibilities)
        {
            // For bowedString the bit is 8: stringTone's mask 28 contains it, stringChorus's mask
            // 4 + 16 = 20 does not, so the chorus knob is hidden and leaves its place to the bow
            // force note in paint.
            const auto shownForType = (entry.shownForTypes & typeBit (excitationType)) != 0;
            entry.control->setVisible (shownForType && ! (entry.hiddenInMpeMode && mpeMode));
        }
    }

    repaint();
}

// Enabling is separate from visibility: showControlsForType leaves it alone, so a disabled
// portamento knob is still disabled when the sawtooth page comes back.
void RW4_DriverView::setPolyphonic (bool on)
{
    polyphonicSwitch.setOn (on);
    // Portamento glides one legato voice; with polyphony it has nothing to do.
    sawPortamento.setControlEnabled (! on);
}

void RW4_DriverView::setStrikerHostSync (bool on)
{
    strikerHostSyncSwitch.setOn (on);
    // Synced strikers take their rate from the host's tempo.
    strikerRate.setControlEnabled (! on);
}

void RW4_DriverView::onExcitationButton (juce::Button* button)
{
    // Taken before the first read, so that comparing the stored type and writing the new one
    // belong to one operation on the tree.
    const StateTreeAccess access (apvts);

    // The radio group also calls this for the button it turns off.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto buttons = typeButtons();
    const auto found = std::find (buttons.begin(), buttons.end(), button);

    if (found == buttons.end())
        return;

    // The third button, bowedString, is found at index 2 and becomes type 3.
    const auto type = (int) (found - buttons.begin()) + 1;

    // A loaded tree holds "etype" as text: writing the same number as an int
    // would still count as a change, and the editor would rebuild the model
    // and mark the preset modified for a click on the button already on.
    if ((int) apvts.state.getProperty (ParameterIDs::etype) == type)
        return;

    // The nullptr means no undo manager records the change. excitationType is not touched here; it
    // follows when setExcitationType is called.
    apvts.state.setProperty (ParameterIDs::etype, type, nullptr);
}

void RW4_DriverView::resized()
{
    for (const auto& setting : knobSettings)
        (this->*setting.member).setBounds (setting.x, setting.y, setting.width, setting.height);

    // The two handles split the string that paint draws from x = 160 to 410: pluck covers 160 to
    // 285 just above it, pickup 285 to 410 just below. Move them together with the drawing.
    pluckPosition.setBounds (160, 241, 125, 20);
    pickupPosition.setBounds (285, 268, 125, 20);

    polyphonicSwitch.setBounds (308, 255, 37, 20);
    strikerHostSyncSwitch.setBounds (205, 240, 37, 20);

    // Five buttons of 35 pixels without gaps run from 85 to 260; the rules paint draws at 82 and
    // 263 frame that column.
    int y = 85;

    for (auto* button : typeButtons())
    {
        button->setBounds (20, y, 100, 35);
        y += 35;
    }
}

void RW4_DriverView::paint (juce::Graphics& g)
{
    // Read once and kept, so the tree access ends before the drawing starts and the whole paint
    // uses a single value.
    bool mpeMode = false;
    {
        // A paint is an operation of its own: no tick or action encloses it.
        const StateTreeAccess access (apvts);
        mpeMode = isMpeModeOn();
    }

    paintSectionPanel (g, *this);

    if (excitationType == pluckedString || excitationType == bowedString || excitationType == pitchedBar)
    {
        // The string (or the thicker bar) between the two position handles,
        // lit from above.
        g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 1.0f), 0.0f, 265.0f,
                                                 juce::Colour::fromFloatRGBA (0.6f, 0.6f, 0.6f, 1.0f), 0.0f, 257.0f,
                                                 false));

        // Both shapes start at y = 259. The string ends at 264, within the gradient; the bar
        // reaches 269, so its part below 265 stays at the darkest grey.
        if (excitationType == pitchedBar)
            g.fillRoundedRectangle (160.0f, 259.0f, 250.0f, 10.0f, 7.0f);
        else
            g.fillRoundedRectangle (160.0f, 259.0f, 250.0f, 5.0f, 2.0f);

        g.setColour (paletteText);
        g.setFont (14.0f);

        if (excitationType == bowedString)
        {
            drawLeftText (g, "Bow position", 180, 290, 100, 20);

            if (! mpeMode)
            {
                // The note fills the spot of the chorus knob, which is hidden for this type. It
                // changes the font size, hence the reset to 14 before the pickup caption.
                g.setFont (15.0f);
                drawLeftText (g, "Pitchbend varies", 306, 161, 120, 20);
                drawLeftText (g, "the bow force.", 306, 183, 100, 20);
            }
        }
        else if (excitationType == pitchedBar)
        {
            drawLeftText (g, "Strike position", 180, 290, 100, 20);
        }
        else
        {
            drawLeftText (g, "Pluck position", 180, 290, 100, 20);
        }

        g.setFont (14.0f);
        drawLeftText (g, "Pickup position", 300, 290, 100, 20);
    }
    else if (excitationType == sawtooth && ! mpeMode)
    {
        // Caption of polyphonicSwitch, drawn under the condition that shows the switch: sawtooth,
        // and not in MPE mode.
        g.setColour (paletteText);
        g.setFont (16.0f);
        drawLeftText (g, "Polyphonic", 360, 255, 100, 20);
    }
    else if (excitationType == strikers)
    {
        g.setColour (paletteText);
        g.setFont (16.0f);
        drawLeftText (g, "Host sync", 262, 240, 100, 20);
        g.setFont (13.0f);
        g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
        drawLeftText (g, "Strikers are mapped to the resonator", 208, 285, 250, 20);
        drawLeftText (g, "bars in half octaves from C1 to F3.", 208, 300, 250, 20);
    }

    // Colour and font are set afresh because each branch above leaves different ones behind.
    g.setColour (paletteBrightText);
    g.setFont (18.0f);
    drawLeftText (g, "Excitation", 210, 15, 120, 20);

    // Thin rules above and below the column of type buttons.
    g.setColour (paletteText);
    g.fillRect (40, 82, 60, 1);
    g.fillRect (40, 263, 60, 1);
}
