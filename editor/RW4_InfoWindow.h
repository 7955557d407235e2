#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The information overlay: it covers the whole editor, dims it, and shows in a
// dark box the maker, the plug-in's name and version, the highest sample rate,
// the MIDI controller assignments and the user's preset folder. A click
// anywhere on it closes it. The editor keeps it as a hidden child above all
// the others.
class RW4_InfoWindow : public juce::Component
{
public:
    RW4_InfoWindow();
    ~RW4_InfoWindow() override;

    // The plug-in's data folder; the overlay shows the preset folder inside it.
    void setPresetsFolder (const juce::String& folder);
    const juce::String& getPresetsFolderText() const noexcept { return presetsFolderText; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The first line of the box: maker, name and version.
    static juce::String titleText();

    static constexpr float boxWidth = 700.0f;
    static constexpr float boxHeight = 400.0f;

private:
    juce::String presetsFolderText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_InfoWindow)
};

// The small italic "i" at the right end of the editor's header that opens the
// information overlay.
class RW4_InfoButton : public juce::Component
{
public:
    // The window must outlive the button (the editor declares it first).
    explicit RW4_InfoButton (RW4_InfoWindow* windowToOpen);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    RW4_InfoWindow* infoWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_InfoButton)
};
