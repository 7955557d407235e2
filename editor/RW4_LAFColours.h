#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's dark grey scheme with light grey text: the framework's
// fourth-generation look (dark scheme) with its colour table changed. Every
// other look-and-feel of the editor and of the preset bar derives from it.
//
// A component that uses it holds it by value, declared before the children it
// is set on, so that it outlives them.
class RW4_LAFColours : public juce::LookAndFeel_V4
{
public:
    RW4_LAFColours();
    ~RW4_LAFColours() override;
};

// Radio-style text buttons that select a type or a page: text only, no
// background, in an 18-high font. Their off colour is set by the views.
class RW4_SelectionButtonsLookFeel : public RW4_LAFColours
{
public:
    RW4_SelectionButtonsLookFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};
