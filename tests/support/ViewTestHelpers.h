#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Helpers for the section views' tests: attach a view's sliders as the editor
// does, and click the radio-style buttons without a window.
namespace ViewTest
{
    using Attachments = std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>;

    // Attaches getSlider (k) to parameterIds[k] for every k, in index order,
    // as the editor does before it calls the view's setUpControls.
    template <typename View>
    Attachments attachSliders (juce::AudioProcessorValueTreeState& apvts, View& view,
                               std::initializer_list<const char*> parameterIds)
    {
        Attachments attachments;
        int index = 0;

        for (auto* id : parameterIds)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                apvts, id, view.getSlider (index++)));

        return attachments;
    }

    // What the framework does when a radio-group button that toggles on click
    // is clicked: an off button is turned on (the group turns the others off,
    // each running its onClick while off) and runs its onClick; a button
    // already on only runs its onClick. The framework's own mouse handling
    // needs a real pointer over the button, which a headless test has not.
    inline void clickRadioButton (juce::Button& button)
    {
        jassert (button.getRadioGroupId() != 0 && button.getClickingTogglesState());

        if (! button.getToggleState())
            button.setToggleState (true, juce::sendNotificationSync);
        else if (button.onClick)
            button.onClick();
    }
}
