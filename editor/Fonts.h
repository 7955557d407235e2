#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor asks for two Windows fonts by name. A machine that lacks one of
// them (every Linux machine) gets a free look-alike that is compiled into the
// plug-in, so text looks alike everywhere and never goes missing:
//   "Gill Sans MT" -> Gillius ADF (regular, bold, italic, bold italic)
//   "Consolas"     -> Inconsolata
namespace Fonts
{
    inline const juce::String sansFamily { "Gill Sans MT" };
    inline const juce::String monospacedFamily { "Consolas" };

    // Makes the framework resolve the two names to their look-alikes where
    // they are not installed. Typefaces are looked up through the framework's
    // default look-and-feel, so this installs one of ours as that default
    // (once; again after the framework was shut down and restarted). Every
    // look-and-feel of the editor calls it when it is built.
    void installFallbacks();

    // The look-alike that stands in for font's family and style, or nullptr
    // when the family is not one of the two above. "<Sans-Serif>" counts as
    // "Gill Sans MT", the only default sans-serif family the editor sets.
    juce::Typeface::Ptr standInFor (const juce::Font& font);
}
