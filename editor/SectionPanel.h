#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rounded, softly lit panel every section view draws behind its controls:
// the editor's panel colour, then a radial gradient from the shade above the
// view's top centre (`glowTop` pixels above the top edge) to the dark colour
// towards the lower right.
void paintSectionPanel (juce::Graphics& g, const juce::Component& view, float glowTop = -50.0f);

// A caption button of one of the views' radio groups (excitation types, filter
// pages, delay or gate): toggles within its group, takes no keyboard focus and
// shows its caption dimmed while off.
void setUpSelectionButton (juce::Component& owner, juce::TextButton& button, int radioGroup, juce::LookAndFeel& look);
