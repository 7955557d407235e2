#include "editor/SkarnvelAudioProcessorEditor.h"

#include "processor/StateTreeAccess.h"

// The editor's 23 Hz timer: it carries the audio thread's meters and activity
// flags to the screen on every tick, shows what the listeners heard on other
// threads, and every 7th tick keeps the two resonator views' selections in
// step and carries out their "Rand" and "Undo" requests. The views only raise
// flags; every processor call of the resonator page happens here.

void SkarnvelAudioProcessorEditor::timerCallback()
{
    // One tick is one operation on the tree: a host restore lands before it
    // or after it, and is shown whole.
    const StateTreeAccess access (processor);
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
    float a[ParameterIDs::numBars], b[ParameterIDs::numBars];
    processor.getMeterLevels (a[0], a[1], a[2], a[3], a[4], b[0], b[1], b[2], b[3], b[4]);

    for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
        resControlView.gainMeters[bar].setLevels (a[bar], b[bar]);

    auto& limiter = resControlView.limiterView;
    limiter.level = 1.0f - processor.getLimiterGain();
    limiter.repaint();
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
    // The drawing's choice is passed on first, so when both views changed
    // within one interval the drawing wins in both.
    if (resonatorView.barSelectionChanged)
    {
        resSetupView.selectBar (resonatorView.selectedBar);
        resonatorView.barSelectionChanged = false;
    }

    if (resonatorView.springSelectionChanged)
    {
        resSetupView.selectSpring (resonatorView.selectedSpring);
        resonatorView.springSelectionChanged = false;
    }

    if (resSetupView.barSelectionChanged)
    {
        resonatorView.selectedBar = juce::jlimit (0, ParameterIDs::numBars - 1, resSetupView.selectedBar);
        resonatorView.repaint();
        resSetupView.barSelectionChanged = false;
    }

    if (resSetupView.springSelectionChanged)
    {
        resonatorView.selectedSpring = juce::jlimit (0, ParameterIDs::numSprings - 1, resSetupView.selectedSpring);
        resonatorView.repaint();
        resSetupView.springSelectionChanged = false;
    }

    resControlView.repaint();

    if (resonatorView.randRequested)
    {
        randomiseUnlockedBars();
        resonatorView.randRequested = false;
        resonatorView.repaint();
        resonatorView.setUndoAvailable (true);
    }

    if (resonatorView.undoRequested && resonatorView.isUndoAvailable())
    {
        processor.restoreResonator();
        resonatorView.undoRequested = false;
        resonatorView.repaint();
        resonatorView.setUndoAvailable (false);
    }

    // A request left from a time "Undo" was offered has nothing to undo.
    if (! resonatorView.isUndoAvailable())
        resonatorView.undoRequested = false;
}

void SkarnvelAudioProcessorEditor::randomiseUnlockedBars()
{
    const auto& locks = resSetupView.lockButtons;
    processor.randomiseResonator (locks[0].unlocked, locks[1].unlocked, locks[2].unlocked,
                                  locks[3].unlocked, locks[4].unlocked);
}
