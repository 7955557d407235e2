/*
 * Runs the modal-looking overlay for naming or confirming, whose state is reset by each show(). An
 * Ok click first reaches the button's listeners, which may call refuse(), and then the handler set
 * here, which hides the dialog unless a refusal asked it to stay. Cancel just hides it.
 */
#include "presets/PresetsDialog.h"

#include "editor/Palette.h"

const juce::StringArray& PresetsDialog::categories()
{
    static const juce::StringArray names { "Bars", "Bass", "Leads", "Pads", "Strikes", "Strings", "Soundscapes" };
    return names;
}

PresetsDialog::PresetsDialog()
{
    addAndMakeVisible (okButton);
    okButton.setButtonText ("Ok");
    okButton.onClick = [this]
    {
        // Reads and clears the flag in one step, so a refusal keeps the dialog open for this click
        // only and the next accepted click closes it.
        if (std::exchange (keepOpenAfterClick, false))
            return;

        setVisible (false);
    };
    okButton.setLookAndFeel (&lafColours);

    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText ("Cancel");
    cancelButton.onClick = [this] { setVisible (false); };
    cancelButton.setLookAndFeel (&lafColours);

    addAndMakeVisible (nameEditor);
    nameEditor.setLookAndFeel (&lafColours);
    nameEditor.setFont (juce::Font (20.0f, juce::Font::plain));
    // Return clicks Ok, but only while Ok's toggle state is off: show() clears
    // it, so one showing takes one Return.
    nameEditor.onReturnKey = [this] { okButton.setToggleState (true, juce::sendNotification); };

    addAndMakeVisible (categoryBox);
    categoryBox.setLookAndFeel (&lafColours);
    categoryBox.setEditableText (false);
    categoryBox.setJustificationType (juce::Justification::centred);
    categoryBox.setWantsKeyboardFocus (false);
    categoryBox.setColour (juce::ComboBox::backgroundColourId, PaletteColours::grey (0.1f));

    // Item IDs start at 1 because a ComboBox uses 0 for no selection: Bars gets 1 and Soundscapes
    // 7.
    for (int i = 0; i < categories().size(); ++i)
        categoryBox.addItem (categories()[i], i + 1);

    categoryBox.setSelectedId (1, juce::dontSendNotification);
}

PresetsDialog::~PresetsDialog()
{
    // The children let go of lafColours here, while all of them and the look-and-feel still exist.
    for (auto* child : { (juce::Component*) &okButton, (juce::Component*) &cancelButton,
                         (juce::Component*) &nameEditor, (juce::Component*) &categoryBox })
        child->setLookAndFeel (nullptr);
}

void PresetsDialog::show (bool shouldSave, juce::String messageToShow)
{
    saveMode = shouldSave;
    message = std::move (messageToShow);
    keepOpenAfterClick = false;
    notice = false;

    // Reset silently: with a notification, a change of toggle state would count as a click and run
    // the Ok listeners.
    okButton.setToggleState (false, juce::dontSendNotification);
    cancelButton.setToggleState (false, juce::dontSendNotification);

    setVisible (true);

    if (saveMode)
    {
        categoryBox.setVisible (true);
        nameEditor.setVisible (true);

        // Only a dialog on the screen can take the focus (an editor window
        // that is hidden or not yet open cannot).
        if (nameEditor.isShowing())
            nameEditor.grabKeyboardFocus();

        nameEditor.setText ({}, false);
    }
    else
    {
        categoryBox.setVisible (false);
        nameEditor.setVisible (false);
    }

    repaint();
}

void PresetsDialog::refuse (const juce::String& reason)
{
    if (! isVisible())
    {
        // show() clears notice, so the flag has to be set after it.
        show (false, reason);
        notice = true;
        return;
    }

    message = reason;
    keepOpenAfterClick = true;
    // Lets Return click Ok again once the name is corrected.
    okButton.setToggleState (false, juce::dontSendNotification);
    repaint();
}

void PresetsDialog::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 0.7f));

    const juce::Rectangle<float> box ((w - (float) boxWidth) * 0.5f, (h - (float) boxHeight) * 0.5f,
                                      (float) boxWidth, (float) boxHeight);
    g.setColour (PaletteColours::grey (0.09f));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (palettePanel.withMultipliedBrightness (7.0f));
    g.drawRoundedRectangle (box, 5.0f, 1.2f);

    g.setColour (paletteText);
    g.setFont (18.0f);
    g.drawText (message, 0, 255, getWidth(), 20, juce::Justification::centred, true);
}

void PresetsDialog::resized()
{
    // These fixed positions are laid out around x = 475, the middle of a dialog 950 wide, where
    // the box drawn by paint() spans 275 to 675. The box follows a change of size by itself, but
    // these numbers and the message's y position do not.
    cancelButton.setBounds (375, 405, 70, 50);
    okButton.setBounds (505, 405, 70, 50);
    nameEditor.setBounds (325, 350, 300, 30);
    categoryBox.setBounds (325, 300, 150, 30);
}
