#pragma once

#include <juce_graphics/juce_graphics.h>

// The six colours the whole editor is drawn from. Each translation unit gets
// its own copy of these constants (internal linkage); all copies are equal.
const juce::Colour palettePanel      { 0xff242626 };  // background of the editor, views and dialogs
const juce::Colour paletteDark       { 0xff0d0d0d };  // meters, display areas, darkest shade
const juce::Colour paletteShade      { 0xff1c1f1f };  // second dark shade; base of the knob track colour
const juce::Colour paletteBrightText { 0xffd9d9d9 };  // titles and bright text
const juce::Colour paletteText       { 0xffbfbfbf };  // captions, value boxes, editors, menus
const juce::Colour paletteAccent     { 0xff3373e6 };  // activity lights, meter bars, slider fills

// The colour notation the drawing code shares.
namespace PaletteColours
{
    // Grey of the given fraction, opaque: grey (0.3f) is #4C4C4C.
    inline juce::Colour grey (float fraction)
    {
        return juce::Colour::fromFloatRGBA (fraction, fraction, fraction, 1.0f);
    }

    // Red, green and blue times 5/7, truncated: dimmed paletteText is #888888.
    inline juce::Colour dimmed (juce::Colour colour) { return colour.darker (0.4f); }

    // Each channel v becomes 255 - (255 - v) * 5/7, truncated: the light accent is #6D9BED.
    inline juce::Colour lightened (juce::Colour colour) { return colour.brighter (0.4f); }

    inline juce::Colour lightAccent() { return lightened (paletteAccent); }
}
