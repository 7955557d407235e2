#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/RW4_LAFColours.h"

// The editor-sized overlay that asks for a new preset's category and name
// (Save As) or confirms a deletion. It does no preset work itself: the
// preset bar listens to its Ok button, whose listeners run before the
// button's own click handler hides the dialog.
class PresetsDialog : public juce::Component
{
public:
    PresetsDialog();
    ~PresetsDialog() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Prepares and shows the dialog: in save mode with the category and name
    // boxes (the name emptied, the category kept from last time), otherwise
    // as a bare confirmation.
    void show (bool saveMode, juce::String message);

    // Tells the user why something asked of the preset bar cannot be done
    // (a blank name or one the file system cannot hold, a failed write or
    // deletion). Called by Ok's listener, the dialog stays open with the
    // reason as its message and the typed name kept, so it can be put right;
    // Ok (or Return) can be used again. Called while the dialog is hidden (a
    // Save from the menu), it opens with the reason alone, as a notice.
    void refuse (const juce::String& reason);

    const juce::String& getMessage() const noexcept { return message; }
    // Shown by refuse() with nothing asked: Ok and Cancel only close it.
    bool isNotice() const noexcept { return notice; }

    // The categories offered for new presets, in the order of their item IDs
    // (1 to 7).
    static const juce::StringArray& categories();

    static constexpr int boxWidth = 400;
    static constexpr int boxHeight = 250;

private:
    juce::String message;
    // Set by refuse() during an Ok click; Ok's handler then leaves the dialog open.
    bool keepOpenAfterClick = false;
    bool notice = false;

public:
    // Before the children, which it styles and must outlive.
    RW4_LAFColours lafColours;
    juce::ComboBox categoryBox { "Category" };
    juce::TextButton okButton { "Ok" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextEditor nameEditor;
    bool saveMode = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsDialog)
};
