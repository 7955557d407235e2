#include "presets/PresetNotes.h"

#include "editor/Palette.h"
#include "processor/ParameterIDs.h"

PresetNotes::PresetNotes()
{
    addAndMakeVisible (textEditor);
    textEditor.setLookAndFeel (&lafColours);
    textEditor.setFont (juce::Font (fontHeight, juce::Font::plain));

    // The editor sits flush in the dark inner box: no visible frame, focused
    // or not. The text colour comes from the look-and-feel.
    textEditor.setColour (juce::TextEditor::outlineColourId, paletteDark);
    textEditor.setColour (juce::TextEditor::backgroundColourId, paletteDark);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, paletteDark);
    textEditor.setColour (juce::TextEditor::highlightColourId, paletteDark.withMultipliedBrightness (8.0f));

    textEditor.setMultiLine (true, true);

    // Typing and pasting stop at the length a preset file and the box's own
    // layout are made for (processor/ParameterIDs.h).
    textEditor.setInputRestrictions (ParameterIDs::maximumNotesLength);
}

PresetNotes::~PresetNotes()
{
    textEditor.setLookAndFeel (nullptr);
}

void PresetNotes::paint (juce::Graphics& g)
{
    g.fillAll (palettePanel);
    g.setColour (juce::Colour::fromFloatRGBA (0.06f, 0.08f, 0.09f, 1.0f));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 8.0f);
}

void PresetNotes::resized()
{
    textEditor.setBounds (3, 3, getWidth() - 6, getHeight() - 6);
}

void PresetNotes::setText (const juce::String& text)
{
    textEditor.setText (text, false);
}
