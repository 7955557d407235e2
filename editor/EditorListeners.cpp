#include "editor/SkarnvelAudioProcessorEditor.h"

// The editor's state-tree and EQ-parameter listeners. The views write the
// non-automatable settings into the tree and never show a change themselves;
// what the tree holds reaches them only through here.

namespace
{
    using namespace ParameterIDs;

    enum class Rebuild { no, afterViews, beforeViews };

    // Whether a change of the property needs a new model, and whether the
    // request goes before or after the views are told.
    Rebuild rebuildFor (const juce::Identifier& property)
    {
        for (const auto* id : { &polyon, &cutoffenvon, &gdon, &gdtype, &etype, &eqon, &vcfon, &wahon })
            if (property == *id)
                return Rebuild::afterViews;

        for (int bar = 0; bar < numBars; ++bar)
            if (property == barStiffness (bar))
                return Rebuild::afterViews;

        for (int spring = 0; spring < numSprings; ++spring)
        {
            if (property == springOn (spring))
                return Rebuild::afterViews;
            if (property == springPos1 (spring) || property == springPos2 (spring))
                return Rebuild::beforeViews;
        }

        return Rebuild::no;
    }

    int propertyIndex (const juce::Identifier& property)
    {
        if (const auto* spec = findPropertySpec (property))
            return (int) (spec - statePropertyTable.data());

        return -1;
    }

    // The MPE mode is no part of a preset, and the name of the loaded file
    // is the bar's own bookkeeping: neither makes the sound differ from it.
    bool changesPresetSound (const juce::Identifier& property)
    {
        return property != mpemode && property != presetfile;
    }

    bool isMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread();
    }
}

void SkarnvelAudioProcessorEditor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (isMessageThread())
    {
        showPropertyChange (property);
        return;
    }

    // Another thread: the engine may be told at once (atomic flags only); the
    // views wait for the message thread.
    if (rebuildFor (property) != Rebuild::no)
        processor.requestRebuild();

    // Only the preset bar writes the file's name, and it shows it itself.
    if (property == presetfile)
        return;

    const int index = propertyIndex (property);

    if (index >= 0)
        updateQueue.postProperty (index);
    else
        updateQueue.postParameterValue();
}

void SkarnvelAudioProcessorEditor::valueTreeRedirected (juce::ValueTree&)
{
    // The whole tree was replaced (a host state restore, a preset read): no
    // property change is heard for it. The controls follow at once where that
    // is safe; the preset bar and the notes, which may be in the middle of
    // the load that replaced the tree, follow at the next tick.
    if (isMessageThread())
    {
        refreshControlsFromState();
        repaint();
    }

    updateQueue.postStateReplaced();
}

void SkarnvelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
    {
        if (parameterID != id (Param (eqlowfreq + coordinate)))
            continue;

        if (isMessageThread())
            showEqCoordinate (coordinate, newValue);
        else
            updateQueue.postEqCoordinate (coordinate);

        return;
    }
}

void SkarnvelAudioProcessorEditor::showPropertyChange (const juce::Identifier& property)
{
    // A preset load ends with this write: everything is shown afresh.
    if (property == currentpreset)
    {
        refreshControlsFromState();
        repaint();
        return;
    }

    if (changesPresetSound (property))
        markPresetModifiedIfLoaded();

    const auto rebuild = rebuildFor (property);

    if (rebuild == Rebuild::beforeViews)
        processor.requestRebuild();

    showViewsFor (property);

    if (rebuild == Rebuild::afterViews)
        processor.requestRebuild();
}

void SkarnvelAudioProcessorEditor::showPendingUpdates()
{
    if (! updateQueue.hasPending())
        return;

    const auto pending = updateQueue.take();

    if (pending.stateReplaced)
    {
        showStateReplaced();
        return;
    }

    if ((pending.properties & (uint64_t { 1 } << propertyIndex (currentpreset))) != 0)
    {
        refreshControlsFromState();
        repaint();
        return;
    }

    // The rebuilds were requested when the changes were heard.
    bool modifiesPreset = pending.parameterValues;

    for (int index = 0; index < numStateProperties; ++index)
    {
        if ((pending.properties & (uint64_t { 1 } << index)) == 0)
            continue;

        const auto& property = *statePropertyTable[(size_t) index].identifier;
        modifiesPreset = modifiesPreset || changesPresetSound (property);
        showViewsFor (property);
    }

    if (modifiesPreset)
        markPresetModifiedIfLoaded();

    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
        if ((pending.eqCoordinates & (1u << coordinate)) != 0)
            showEqCoordinate (coordinate, apvts.getRawParameterValue (id (Param (eqlowfreq + coordinate)))->load());
}

void SkarnvelAudioProcessorEditor::showStateReplaced()
{
    refreshControlsFromState();
    // The restored tree names its own preset and holds its own notes.
    presetBar.refreshPresetBar();
    presetNotes.setText (apvts.state.getProperty (presetnotes).toString());
    repaint();
}

void SkarnvelAudioProcessorEditor::markPresetModifiedIfLoaded()
{
    if ((int) apvts.state.getProperty (currentpreset) > 0)
        presetBar.markPresetModified();
}

void SkarnvelAudioProcessorEditor::showViewsFor (const juce::Identifier& property)
{
    const auto& state = apvts.state;
    const auto isOn = [&state, &property] { return (int) state.getProperty (property) != 0; };

    if (property == polyon)              driverView.setPolyphonic (isOn());
    else if (property == strikehostsync) driverView.setStrikerHostSync (isOn());
    else if (property == filtmodwheelon) filterView.modWheelSwitch.setOn (isOn());
    else if (property == cutoffenvon)    filterView.setCutoffEnvelopeOn (isOn());
    else if (property == gdon)           odgView.setGateDelayOn (isOn());
    else if (property == hostsyncon)     { odgView.hostSyncSwitch.setOn (isOn()); odgView.setHostSync (isOn()); }
    else if (property == lfo2on)         odgView.setLfo2On (isOn());
    else if (property == addlfos)        odgView.addLfosSwitch.setOn (isOn());
    else if (property == gdtype)         odgView.setGateDelayType ((int) state.getProperty (gdtype));
    else if (property == etype)          showExcitationType();
    else if (property == eqon)           filterView.setEqOn (isOn());
    else if (property == vcfon)          filterView.setVcfOn (isOn());
    else if (property == wahon)          filterView.wahSwitch.setOn (isOn());
    else
    {
        for (int bar = 0; bar < numBars; ++bar)
        {
            if (property == barStiffness (bar))
            {
                // Whichever bar changed, the shown bar re-reads its rigidity.
                // The setup view's own selection is kept: it may hold a step
                // the timer has not yet passed on, and the dial being dragged
                // must not jump to another bar under the mouse.
                resSetupView.refreshSelectedBar();
                return;
            }
        }

        for (int spring = 0; spring < numSprings; ++spring)
        {
            if (property == springPos1 (spring) || property == springPos2 (spring))
            {
                // One position refreshes all ten of its half of the ring.
                const int first = spring < numSprings / 2 ? 0 : numSprings / 2;
                for (int k = first; k < first + numSprings / 2; ++k)
                    showSpringPositions (k);
                return;
            }

            if (property == springOn (spring))
            {
                showSpringOn (spring);
                return;
            }
        }
    }
}

void SkarnvelAudioProcessorEditor::showExcitationType()
{
    const int type = (int) apvts.state.getProperty (etype);
    driverView.setExcitationType (type);
    // The strikers play every bar: there is no input bar to choose.
    resControlView.inputBarSlider.setEnabled (type != 5);
}

void SkarnvelAudioProcessorEditor::showSpringPositions (int spring)
{
    const auto& state = apvts.state;
    resonatorView.setSpringPos1 (spring, (float) (double) state.getProperty (springPos1 (spring)));
    resonatorView.setSpringPos2 (spring, (float) (double) state.getProperty (springPos2 (spring)));
}

void SkarnvelAudioProcessorEditor::showSpringOn (int spring)
{
    const bool on = (int) apvts.state.getProperty (springOn (spring)) != 0;
    resSetupView.setSpringOn (spring, on);
    resonatorView.setSpringOn (spring, on);
}

void SkarnvelAudioProcessorEditor::showEqCoordinate (int coordinate, float value)
{
    filterView.eqView.setCoordinateFromValue (coordinate, value);
}

void SkarnvelAudioProcessorEditor::refreshControlsFromState()
{
    const auto& state = apvts.state;
    const auto isOn = [&state] (const juce::Identifier& property) { return (int) state.getProperty (property) != 0; };

    for (int spring = 0; spring < numSprings; ++spring)
        showSpringPositions (spring);

    odgView.setGateDelayType ((int) state.getProperty (gdtype));
    showExcitationType();
    filterView.setEqOn (isOn (eqon));
    filterView.setVcfOn (isOn (vcfon));
    filterView.wahSwitch.setOn (isOn (wahon));
    driverView.setPolyphonic (isOn (polyon));
    driverView.setStrikerHostSync (isOn (strikehostsync));
    filterView.modWheelSwitch.setOn (isOn (filtmodwheelon));
    filterView.setCutoffEnvelopeOn (isOn (cutoffenvon));
    odgView.setGateDelayOn (isOn (gdon));
    odgView.hostSyncSwitch.setOn (isOn (hostsyncon));
    odgView.setHostSync (isOn (hostsyncon));
    odgView.setLfo2On (isOn (lfo2on));
    odgView.addLfosSwitch.setOn (isOn (addlfos));

    // The EQ parameters as the tree holds them (a missing one reads 0).
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
    {
        const auto value = apvts.getParameterAsValue (id (Param (eqlowfreq + coordinate))).getValue();
        showEqCoordinate (coordinate, value.isVoid() ? 0.0f : (float) (double) value);
    }

    mpeMode = isOn (mpemode);

    for (int spring = 0; spring < numSprings; ++spring)
        showSpringOn (spring);

    resSetupView.selectBar (resonatorView.selectedBar);

    // After a load or in a new editor nothing can be undone, and an "Undo"
    // click still waiting for the timer must not undo the next "Rand".
    resonatorView.setUndoAvailable (false);
    resonatorView.undoRequested = false;
}
