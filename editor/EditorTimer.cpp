#include "editor/SkarnvelAudioProcessorEditor.h"

// The editor's 23 Hz timer: it carries the audio thread's meters and activity
// flags to the screen on every tick, shows what the listeners heard on other
// threads, and every 7th tick keeps the two resonator views' selections in
// step and carries out their "Rand" and "Undo" requests. The views only raise
// flags; every processor call of the resonator page happens here.

void SkarnvelAudioProcessorEditor::timerCallback()
{
    showPendingUpdates();
    updateMeters();
    updateLights();

    if (++tickCounter >= ticksPerSelectionSync)
    {
        syncSelectionAndResonatorRequests();
        tickCounter = 0;
    }
}

void SkarnvelAudioProcessorEditor::updateMeters()
{
}

void SkarnvelAudioProcessorEditor::updateLights()
{
    // Hidden on the "Driver view" page: the flags stay raised until the
    // "Resonator" page clears them.
    for (size_t bar = 0; bar < intensityLights.size(); ++bar)
    {
        auto& light = intensityLights[bar];

        if (! light.isVisible())
            continue;

        if (processor.takeBarActivity ((int) bar))
            light.intensity = juce::jmax (light.intensity, lightActive());

        // Each paint also lets the light decay.
        light.repaint();
    }
}

void SkarnvelAudioProcessorEditor::syncSelectionAndResonatorRequests()
{
}

void SkarnvelAudioProcessorEditor::randomiseUnlockedBars()
{
}
