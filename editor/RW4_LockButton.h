#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The padlock of one bar: whether "Rand" of the resonator drawing may change
// that bar. It lives only as long as the editor; nothing of it is stored in
// the state tree or in presets, so every new editor starts all unlocked.
class RW4_LockButton : public juce::Component
{
public:
    RW4_LockButton() = default;
    ~RW4_LockButton() override;

    // Any press inside the button flips it.
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isUnlocked() const noexcept { return unlocked; }

    // True: the bar takes part in "Rand". The editor reads it when it
    // randomises.
    bool unlocked = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_LockButton)
};
