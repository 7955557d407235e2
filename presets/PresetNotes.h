#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/RW4_LAFColours.h"

// The box beside the preset bar that shows and edits the current preset's
// notes. The bar fills it when a preset loads, listens to the user's edits
// (they mark the preset modified) and writes its text into the state only
// when a preset is saved.
class PresetNotes : public juce::Component
{
public:
    PresetNotes();
    ~PresetNotes() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows text without counting it as an edit: no change message is sent.
    void setText (const juce::String& text);

    static constexpr float fontHeight = 16.0f;

    // Before the editor, which it styles and must outlive.
    RW4_LAFColours lafColours;
    juce::TextEditor textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNotes)
};
