#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/EditorUpdateQueue.h"
#include "editor/RW4_InfoWindow.h"
#include "editor/RW4_DriverView.h"
#include "editor/RW4_FilterView.h"
#include "editor/RW4_Meters.h"
#include "editor/RW4_ODGView.h"
#include "editor/RW4_ResControlView.h"
#include "editor/RW4_ResSetupView.h"
#include "editor/RW4_ResonatorView.h"
#include "presets/PluginEditorPresets.h"
#include "presets/PresetNotes.h"
#include "presets/PresetsDialog.h"
#include "processor/SkarnvelAudioProcessor.h"

// The plug-in's window: a fixed 950 x 700 component with two pages, "Driver
// view" and "Resonator", chosen by the two tabs of its header, an MPE button
// and the information button. It owns every view and widget by value and
// attaches 88 parameters to their sliders.
//
// The views write the non-automatable settings into the state tree and never
// show a change themselves: the editor listens to the tree (and to the six EQ
// parameters) and tells every view what the tree now holds. Its 23 Hz timer
// carries the meters and activity lights from the audio thread to the screen
// and the resonator page's requests to the processor.
//
// Threads: the listeners run on whatever thread writes. On the message thread
// they act at once; elsewhere they only post what changed to `updateQueue`,
// and the timer shows it on the message thread. Views change only there.
// Each tick and each user action that reads or writes the tree holds a
// StateTreeAccess (processor/StateTreeAccess.h), as a host's save or restore
// on its own thread does.
class SkarnvelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     private juce::Timer,
                                     private juce::ValueTree::Listener,
                                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int editorWidth = 950;
    static constexpr int editorHeight = 700;
    static constexpr int numAttachments = 88;
    static constexpr int timerHz = 23;
    static constexpr int ticksPerSelectionSync = 7;

    SkarnvelAudioProcessorEditor (SkarnvelAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~SkarnvelAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the children of the page `driverPage` selects.
    void updatePageVisibility();

    // Every view takes what the state tree holds now (construction, preset
    // loads, a replaced tree).
    void refreshControlsFromState();

    // "Rand": the processor randomises the bars whose padlock is open.
    void randomiseUnlockedBars();

    // The slider attached to a parameter; nullptr for the six EQ parameters.
    juce::Slider* attachedSlider (ParameterIDs::Param parameter);

    bool isDriverPageShown() const noexcept { return driverPage; }
    bool isMpeModeShown() const noexcept { return mpeMode; }

    // The header's hot areas (editor coordinates, strict comparisons).
    static constexpr int headerClickHeight = 40;
    static constexpr int driverTabRight = 110;
    static constexpr int resonatorTabRight = 200;
    static constexpr int mpeButtonLeft = 850;
    static constexpr int mpeButtonRight = 906;

    // The lights' floor on a 60 dB scale, and the level a bar's activity
    // raises them to.
    static float lightFloor() noexcept;
    static float lightActive() noexcept;

    // ---- Members, in construction order; public for the timer's and the
    // tests' sake, as the views' own shared members are. ----
    SkarnvelAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;

    RW4_DriverView driverView { apvts };
    RW4_FilterView filterView { apvts };
    RW4_ODGView odgView { processor, apvts };
    RW4_ResControlView resControlView;
    RW4_ResonatorView resonatorView { apvts };
    RW4_ResSetupView resSetupView { apvts };
    std::array<RW4_IntensityLight, ParameterIDs::numBars> intensityLights;
    PresetNotes presetNotes;
    PresetsDialog presetsDialog;
    PluginEditorPresets presetBar { &processor, &apvts, &presetsDialog, &presetNotes };
    RW4_InfoWindow infoWindow;
    RW4_InfoButton infoButton { &infoWindow };

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numAttachments> sliderAttachments;

    int tickCounter = 0;
    bool driverPage = false;
    bool mpeMode = false;

    EditorUpdateQueue updateQueue;

private:
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The message thread's side of the listeners.
    void showPropertyChange (const juce::Identifier& property);
    void showStateReplaced();
    void showPendingUpdates();
    void showViewsFor (const juce::Identifier& property);
    void showEqCoordinate (int coordinate, float value);
    void markPresetModifiedIfLoaded();
    void showExcitationType();
    void showSpringPositions (int spring);
    void showSpringOn (int spring);

    void updateMeters();
    void updateLights();
    void syncSelectionAndResonatorRequests();

    void toggleMpeMode();
    void setPage (bool showDriverPage);
    void createAttachments();
    juce::Slider& sliderFor (int sourceIndex, int index);
    void layOutPanels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkarnvelAudioProcessorEditor)
};
