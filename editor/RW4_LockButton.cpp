/*
 * Flips the lock on each press and redraws it. The body is painted in both states; only the
 * strokes added to it tell them apart.
 */
#include "editor/RW4_LockButton.h"

#include "editor/Palette.h"

RW4_LockButton::~RW4_LockButton() = default;

void RW4_LockButton::mouseDown (const juce::MouseEvent&)
{
    unlocked = ! unlocked;
    repaint();
}

void RW4_LockButton::paint (juce::Graphics& g)
{
    g.setColour (PaletteColours::grey (0.6f));
    g.drawRoundedRectangle (1.0f, 11.0f, 12.0f, 12.0f, 4.0f, 1.0f);

    if (unlocked)
    {
        // The open shackle, lifted off the body to the right.
        g.drawLine (3.0f, 11.0f, 8.0f, 5.0f, 1.0f);
        g.drawLine (8.0f, 5.0f, 11.0f, 7.0f, 1.0f);
    }
    else
    {
        // Locked: a diagonal stroke across the body.
        g.drawLine (2.0f, 12.0f, 12.0f, 22.0f, 1.0f);
    }
}
