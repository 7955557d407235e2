/*
 * Builds the plug-in's window, ties the views' sliders to their parameters and switches between
 * the driver and the resonator page. Tables pair parameters with sliders; createAttachments walks
 * them to connect the two, and attachedSlider searches them the other way round. The page flag
 * decides which panels show, and comes from the processor at opening and goes back to it at
 * closing. Listeners on the state tree are added and removed, and the MPE mode is written, under a
 * StateTreeAccess, because a host may restore the state on another thread.
 */
#include "editor/SkarnvelAudioProcessorEditor.h"

#include <cmath>
#include <iterator>

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "processor/StateTreeAccess.h"

namespace
{
    using namespace ParameterIDs;

    // The view accessors that hand out the sliders to attach.
    enum class SliderSource { driver, filter, odg, resControl, bar, springFreq, springNonlin, springDecay };

    // One row ties a parameter to the slider a view returns for `index`. The index is the view's
    // own numbering and not a running count: the resControl rows have no 4, and the bar rows start
    // at 1.
    struct AttachmentSpec
    {
        SliderSource source;
        int index;
        Param parameter;
    };

    // The 88 attached parameters, in the order the attachments are made. The
    // six EQ parameters have none: the EQ curve writes them itself and the
    // editor follows them with a parameter listener.
    constexpr AttachmentSpec fixedAttachments[] = {
        { SliderSource::driver, 0, sawattack }, { SliderSource::driver, 1, sawdecay }, { SliderSource::driver, 2, sawrelease },
        { SliderSource::driver, 3, sawtone }, { SliderSource::driver, 4, sawporta }, { SliderSource::driver, 5, stringsustain },
        { SliderSource::driver, 6, stringtone }, { SliderSource::driver, 7, stringinharm }, { SliderSource::driver, 8, stringchorus },
        { SliderSource::driver, 9, stringpluckpos }, { SliderSource::driver, 10, stringoutpos }, { SliderSource::driver, 11, randepth },
        { SliderSource::driver, 12, strikerate },

        { SliderSource::filter, 0, filterattack }, { SliderSource::filter, 1, filterdecay }, { SliderSource::filter, 2, filtersustain },
        { SliderSource::filter, 3, filterrelease }, { SliderSource::filter, 4, cutoff }, { SliderSource::filter, 5, resonance },

        { SliderSource::odg, 0, drive }, { SliderSource::odg, 1, gatethreshold }, { SliderSource::odg, 2, gatedepth },
        { SliderSource::odg, 3, gatelfo1 }, { SliderSource::odg, 4, gatelfo1host }, { SliderSource::odg, 5, gatelfo2 },
        { SliderSource::odg, 6, gatephase }, { SliderSource::odg, 7, delaybpm }, { SliderSource::odg, 8, delayfeedback },
        { SliderSource::odg, 9, delaylevel }, { SliderSource::odg, 10, delaynote },

        { SliderSource::resControl, 0, inputbar }, { SliderSource::resControl, 1, inputmov }, { SliderSource::resControl, 2, nonlinear },
        { SliderSource::resControl, 3, stiffness }, { SliderSource::resControl, 10, drivergain1 }, { SliderSource::resControl, 11, drivergain2 },
        { SliderSource::resControl, 12, drivergain3 }, { SliderSource::resControl, 13, drivergain4 }, { SliderSource::resControl, 5, bar0gain },
        { SliderSource::resControl, 6, bar1gain }, { SliderSource::resControl, 7, bar2gain }, { SliderSource::resControl, 8, bar3gain },
        { SliderSource::resControl, 9, bar4gain },

        { SliderSource::bar, 1, bar0sustain }, { SliderSource::bar, 2, bar1sustain }, { SliderSource::bar, 3, bar2sustain },
        { SliderSource::bar, 4, bar3sustain }, { SliderSource::bar, 5, bar4sustain }, { SliderSource::bar, 6, bar0tone },
        { SliderSource::bar, 7, bar1tone }, { SliderSource::bar, 8, bar2tone }, { SliderSource::bar, 9, bar3tone },
        { SliderSource::bar, 10, bar4tone }, { SliderSource::bar, 11, bar0mass }, { SliderSource::bar, 12, bar1mass },
        { SliderSource::bar, 13, bar2mass }, { SliderSource::bar, 14, bar3mass }, { SliderSource::bar, 15, bar4mass },
    };

    // Followed by spring k's frequency, nonlinearity and decay for k = 0..9,
    // each set in spring order.
    constexpr SliderSource springSources[] = { SliderSource::springFreq, SliderSource::springNonlin, SliderSource::springDecay };

    // Meant for the three entries of springSources only: any other source falls through to the
    // decay parameter without notice.
    Param springParameter (SliderSource source, int spring)
    {
        switch (source)
        {
            case SliderSource::springFreq:   return springFrequency (spring);
            case SliderSource::springNonlin: return springNonlinearity (spring);
            default:                         return springDecay (spring);
        }
    }

    // 58 fixed rows plus 3 sets of 10 springs make 88. A row added or removed without changing
    // numAttachments stops the build here, instead of letting createAttachments run past the array
    // or leave empty slots in it.
    static_assert (std::size (fixedAttachments) + std::size (springSources) * numSprings
                   == (size_t) SkarnvelAudioProcessorEditor::numAttachments);

    // Where the lights sit on the resonator drawing, one per bar.
    const juce::Rectangle<int> lightBounds[ParameterIDs::numBars] = {
        { 220, 650, 16, 16 }, { 432, 372, 16, 16 }, { 371, 99, 16, 16 }, { 72, 99, 16, 16 }, { 10, 372, 16, 16 }
    };

    const juce::Rectangle<int> infoButtonBounds { 915, 6, 30, 30 };
    const juce::Rectangle<int> presetBarBounds { 210, 5, 315, 32 };
    const juce::Rectangle<int> presetNotesBounds { 535, 5, 305, 32 };

    // The header's drawing.
    const juce::Rectangle<float> tabStrip { 5.0f, 5.0f, 195.0f, 32.0f };
    // These rectangles only place the drawing. mouseDown tests clicks against limits of its own,
    // so moving a tab or the MPE button means changing both.
    const juce::Rectangle<float> driverTabText { 18.0f, 6.0f, 88.0f, 30.0f };
    const juce::Rectangle<float> resonatorTabText { 120.0f, 6.0f, 120.0f, 30.0f };
    const juce::Rectangle<float> tabSeparator { 106.0f, 13.0f, 1.0f, 18.0f };
    const juce::Rectangle<float> mpeButton { 850.0f, 5.0f, 55.0f, 30.0f };
    const juce::Rectangle<float> mpeText { 863.0f, 5.0f, 50.0f, 30.0f };
    constexpr float headerCorner = 8.0f;
    constexpr float headerFontHeight = 18.0f;

    // The bottom of a 60 dB scale: 20 log10 (x) / 60 + 1 for a level x.
    float onSixtyDecibelScale (float level) noexcept
    {
        // The level must be above 0, as the logarithm of 0 is minus infinity. 0.001 is -60 dB and
        // gives about 0; 0.99 is about -0.087 dB and gives about 0.9985; 1 gives exactly 1.
        return 1.0f + 20.0f * std::log10 (level) * 0.0166667f;
    }
}

float SkarnvelAudioProcessorEditor::lightFloor() noexcept { return onSixtyDecibelScale (0.001f); }
float SkarnvelAudioProcessorEditor::lightActive() noexcept { return onSixtyDecibelScale (0.99f); }

// The order of the steps matters: the children exist before the window gets its size, the
// attachments before the controls are set up, and the controls show the current state before the
// listeners are added.
SkarnvelAudioProcessorEditor::SkarnvelAudioProcessorEditor (SkarnvelAudioProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (owner), processor (owner), apvts (state)
{
    // All text drawn with the default font is set in "Gill Sans MT"; where the
    // machine lacks it, its compiled-in look-alike stands in.
    Fonts::installFallbacks();
    // The default look is shared by all components in the process that have no look of their own,
    // so the typeface and the colours below also reach alert windows and other open editors of
    // this plug-in.
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();
    defaultLook.setDefaultSansSerifTypefaceName (Fonts::sansFamily);

    setResizable (false, false);

    defaultLook.setColour (juce::AlertWindow::backgroundColourId, juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 1.0f));
    defaultLook.setColour (juce::TextButton::buttonOnColourId, juce::Colour::fromFloatRGBA (0.22f, 0.22f, 0.23f, 1.0f));
    defaultLook.setColour (juce::TextButton::buttonColourId, juce::Colour::fromFloatRGBA (0.12f, 0.12f, 0.13f, 1.0f));

    for (auto* child : std::initializer_list<juce::Component*> { &driverView, &filterView, &odgView,
                                                                 &resControlView, &resonatorView, &resSetupView })
    {
        addAndMakeVisible (child);
        // Opaque tells the framework not to paint the editor behind the child, so each of these
        // views has to cover its whole area itself.
        child->setOpaque (true);
    }

    // Added after the views, so the lights lie on top of the resonator drawing they overlap.
    for (auto& light : intensityLights)
    {
        addAndMakeVisible (light);
        light.setOpaque (true);
    }

    // Has to come before the setUpControls calls: an attachment installs its own text function on
    // its slider, and RW4_SliderAndLabel::setUp removes it to show the plain value with a chosen
    // number of decimals.
    createAttachments();

    driverView.setUpControls();
    filterView.setUpControls();
    odgView.setUpControls();
    resControlView.setUpControls();
    resSetupView.setUpControls();

    addAndMakeVisible (infoButton);
    infoButton.setOpaque (true);

    addAndMakeVisible (presetBar);
    presetBar.setWantsKeyboardFocus (true);
    presetBar.setOpaque (true);
    presetBar.refreshPresetBar();

    // The notes of the state as it stands: a Save writes the box's text back,
    // so showing anything else would overwrite the preset's real notes.
    addAndMakeVisible (presetNotes);
    presetNotes.setOpaque (true);
    presetNotes.setText (apvts.state.getProperty (ParameterIDs::presetnotes).toString());

    // The two overlays lie above every other child, the information topmost.
    addChildComponent (presetsDialog);
    // Unlike addAndMakeVisible, this leaves a component hidden until something shows it.
    addChildComponent (infoWindow);
    infoWindow.setPresetsFolder (processor.getDataFolder());

    // Calls resized() at once, which places every child, so all of them must have been added by
    // now.
    setSize (editorWidth, editorHeight);

    // Set directly and not through setPage, which returns early when the flag already has the
    // wanted value and would then leave the visibility of the panels unset.
    driverPage = processor.isDriverPageShown();
    updatePageVisibility();

    startTimer (1000 / timerHz);

    // A listener hears of changes only, so the values already in the state have to be brought into
    // the controls once by hand.
    refreshControlsFromState();

    {
        // A host may restore its state on another thread: the tree's listener
        // list must not change under that restore's notifications.
        const StateTreeAccess access (processor);
        apvts.state.addListener (this);
    }
    // Counts up from eqlowfreq, so the EQ parameters must stay next to each other in the Param
    // enum. The destructor runs the same loop to remove what is added here.
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
        apvts.addParameterListener (ParameterIDs::id (ParameterIDs::Param (ParameterIDs::eqlowfreq + coordinate)), this);
}

SkarnvelAudioProcessorEditor::~SkarnvelAudioProcessorEditor()
{
    // Stopped first, so that no tick can reach the editor while it is being taken apart.
    stopTimer();
    {
        // Waits for a restore running on a host thread, whose notifications
        // would otherwise reach an editor being deleted.
        const StateTreeAccess access (processor);
        apvts.state.removeListener (this);
    }
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
        apvts.removeParameterListener (ParameterIDs::id (ParameterIDs::Param (ParameterIDs::eqlowfreq + coordinate)), this);

    // The processor outlives its editors, and the next one asks it which page to open on.
    processor.showDriverPage = driverPage;
}

// Takes the source as an int because SliderSource exists only in this source file and the class
// declaration cannot name it. The switch has no default, which lets a compiler warn about a source
// without a case; springDecay leaves the switch for the final return, so every path yields a
// slider.
juce::Slider& SkarnvelAudioProcessorEditor::sliderFor (int sourceIndex, int index)
{
    switch (SliderSource (sourceIndex))
    {
        case SliderSource::driver:       return driverView.getSlider (index);
        case SliderSource::filter:       return filterView.getSlider (index);
        case SliderSource::odg:          return odgView.getSlider (index);
        case SliderSource::resControl:   return resControlView.getSlider (index);
        case SliderSource::bar:          return resSetupView.getBarSlider (index);
        case SliderSource::springFreq:   return resSetupView.getSpringFreqSlider (index);
        case SliderSource::springNonlin: return resSetupView.getSpringNonlinSlider (index);
        case SliderSource::springDecay:  break;
    }

    return resSetupView.getSpringDecaySlider (index);
}

// Fills the array in table order: 0 to 57 from the fixed rows, then 58 to 67 spring frequencies,
// 68 to 77 nonlinearities and 78 to 87 decays. Each attachment keeps a reference to its slider and
// sets the slider's range and value from the parameter, so it must be destroyed before the view
// that holds the slider.
void SkarnvelAudioProcessorEditor::createAttachments()
{
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    size_t next = 0;

    for (const auto& spec : fixedAttachments)
        sliderAttachments[next++] = std::make_unique<Attachment> (apvts, id (spec.parameter),
                                                                  sliderFor ((int) spec.source, spec.index));

    for (auto source : springSources)
        for (int spring = 0; spring < numSprings; ++spring)
            sliderAttachments[next++] = std::make_unique<Attachment> (apvts, id (springParameter (source, spring)),
                                                                      sliderFor ((int) source, spring));
}

// Searches the same tables that createAttachments uses, so the two cannot disagree. Parameters
// without an attachment, such as the six of the EQ, give a null pointer, which a caller has to
// check for.
juce::Slider* SkarnvelAudioProcessorEditor::attachedSlider (ParameterIDs::Param parameter)
{
    for (const auto& spec : fixedAttachments)
        if (spec.parameter == parameter)
            return &sliderFor ((int) spec.source, spec.index);

    for (auto source : springSources)
        for (int spring = 0; spring < numSprings; ++spring)
            if (springParameter (source, spring) == parameter)
                return &sliderFor ((int) source, spring);

    return nullptr;
}

// ---------------------------------------------------------------------------- layout

void SkarnvelAudioProcessorEditor::resized()
{
    layOutPanels();

    for (size_t bar = 0; bar < intensityLights.size(); ++bar)
        intensityLights[bar].setBounds (lightBounds[bar]);

    infoButton.setBounds (infoButtonBounds);
    // The two overlays take the whole editor area and not just a panel, so while shown they lie
    // over the header as well.
    infoWindow.setBounds (getLocalBounds());
    presetBar.setBounds (presetBarBounds);
    presetsDialog.setBounds (getLocalBounds());
    presetNotes.setBounds (presetNotesBounds);
}

void SkarnvelAudioProcessorEditor::layOutPanels()
{
    // A 5-pixel margin, a 37-pixel header, a 450-pixel left and a 490-pixel
    // right column, each split into an upper part and a 320-pixel lower
    // part. Panels give up 2 pixels on every side that faces another panel,
    // so neighbours are 4 pixels apart.
    constexpr int margin = 5, header = 37, leftWidth = 450, lowerHeight = 320, gap = 2;

    // The removeFrom calls cut a strip off the rectangle they are called on and return it. The
    // upper parts are therefore made as copies, which keeps leftColumn at full height for the
    // resonator drawing.
    auto area = getLocalBounds().reduced (margin);
    area.removeFromTop (header);
    auto leftColumn = area.removeFromLeft (leftWidth);
    auto rightColumn = area;

    auto leftUpper = leftColumn;
    auto leftLower = leftUpper.removeFromBottom (lowerHeight);
    auto rightUpper = rightColumn;
    auto rightLower = rightUpper.removeFromBottom (lowerHeight);

    // In numbers: the left column spans x 5 to 455 and ends at 453 after the cut, while the right
    // panels start at 457, which gives the 4 pixels between them.
    leftColumn.removeFromRight (gap);
    leftUpper.removeFromRight (gap);
    leftUpper.removeFromBottom (gap);
    leftLower.removeFromRight (gap);
    leftLower.removeFromTop (gap);
    rightUpper.removeFromLeft (gap);
    rightUpper.removeFromBottom (gap);
    rightLower.removeFromLeft (gap);
    rightLower.removeFromTop (gap);

    driverView.setBounds (leftUpper);
    filterView.setBounds (rightUpper);
    odgView.setBounds (leftLower);
    resControlView.setBounds (rightLower);
    // Covers the area of both driverView and odgView, just as resSetupView shares its bounds with
    // filterView. This works because updatePageVisibility never shows the panels of both pages
    // together.
    resonatorView.setBounds (leftColumn);
    resSetupView.setBounds (rightUpper);
}

// ---------------------------------------------------------------------------- pages

void SkarnvelAudioProcessorEditor::updatePageVisibility()
{
    const bool resonatorPage = ! driverPage;

    driverView.setVisible (driverPage);
    filterView.setVisible (driverPage);
    odgView.setVisible (driverPage);
    // The one panel that belongs to both pages; its place at the lower right is used by no other
    // view.
    resControlView.setVisible (true);
    resonatorView.setVisible (resonatorPage);
    resSetupView.setVisible (resonatorPage);

    for (size_t bar = 0; bar < intensityLights.size(); ++bar)
    {
        auto& light = intensityLights[bar];
        light.setVisible (resonatorPage);

        if (resonatorPage)
        {
            // Activity raised while the lights were hidden is stale: drop it.
            light.intensity = juce::jmax (light.intensity, lightFloor());
            processor.takeBarActivity ((int) bar);
        }
    }

    // The whole editor: the header's tabs change with the page.
    repaint();
}

// A click on the tab that is already open ends here, so it neither repaints the editor nor throws
// away bar activity that the lights have yet to show.
void SkarnvelAudioProcessorEditor::setPage (bool showDriverPage)
{
    if (driverPage == showDriverPage)
        return;

    driverPage = showDriverPage;
    updatePageVisibility();
}

// ---------------------------------------------------------------------------- header

void SkarnvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    using PaletteColours::grey;

    g.fillAll (palettePanel);

    g.setColour (paletteDark);
    g.fillRoundedRectangle (tabStrip, headerCorner);

    g.setFont (headerFontHeight);
    // The open page's tab is drawn at grey 0.9 and the other at 0.4; the two expressions must stay
    // mirrored.
    g.setColour (grey (driverPage ? 0.9f : 0.4f));
    g.drawText ("Driver view", driverTabText, juce::Justification::left, true);
    g.setColour (grey (driverPage ? 0.4f : 0.9f));
    g.drawText ("Resonator", resonatorTabText, juce::Justification::left, true);

    g.setColour (paletteText);
    g.fillRect (tabSeparator);

    g.setColour (mpeMode ? PaletteColours::lightened (paletteDark) : paletteDark);
    g.fillRoundedRectangle (mpeButton, headerCorner);
    g.setColour (mpeMode ? juce::Colours::white : paletteText);
    g.drawText ("MPE", mpeText, juce::Justification::left, true);
}

void SkarnvelAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Converted to the editor's coordinates, so the limits below hold even for an event that
    // started in a child component.
    const auto position = e.getEventRelativeTo (this).getPosition();

    if (position.y >= headerClickHeight)
        return;

    // The tests run from left to right, so the second one covers only the stretch between the two
    // tab limits. A header click that fits none of the ranges does nothing.
    if (position.x < driverTabRight)
        setPage (true);
    else if (position.x < resonatorTabRight)
        setPage (false);
    else if (position.x > mpeButtonLeft && position.x < mpeButtonRight)
        toggleMpeMode();
}

void SkarnvelAudioProcessorEditor::toggleMpeMode()
{
    // Held until the method returns, so the write and the rebuild request fall under the same
    // access.
    const StateTreeAccess access (processor);
    // Flipped before the write: the editor listens to this tree, and its callback runs inside
    // setProperty, where it already finds the new mode.
    mpeMode = ! mpeMode;
    apvts.state.setProperty (ParameterIDs::mpemode, mpeMode ? 1 : 0, nullptr);
    repaint();
    // The sawtooth's controls depend on the mode; the engine is rebuilt in it.
    driverView.showControlsForType();
    // Requested last, when the new mode already stands in the tree.
    processor.requestRebuild();
}
