#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Picture of the VCF's cutoff envelope: attack, decay, a short sustain stretch
// and release on a scale of 10 seconds across the view. The filter view copies
// the four envelope sliders' values into it.
class RW4_EnvelopeView : public juce::Component
{
public:
    RW4_EnvelopeView();
    ~RW4_EnvelopeView() override;

    void paint (juce::Graphics&) override;

    // The path drawn: from the start at the base line through the attack
    // peak, the decay's end, the end of the sustain stretch, back to the base.
    juce::Path createEnvelopePath() const;

    float attack = 1.0f;   // "filterattack", seconds
    float decay = 5.0f;    // "filterdecay", seconds
    float sustain = 1.0f;  // "filtersustain", 0..1
    float release = 1.0f;  // "filterrelease", seconds
    bool active = false;   // drawn bright

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RW4_EnvelopeView)
};
