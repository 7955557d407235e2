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

    if (property != mpemode)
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
        modifiesPreset = modifiesPreset || property != mpemode;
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
    repaint();
}

void SkarnvelAudioProcessorEditor::markPresetModifiedIfLoaded()
{
    if ((int) apvts.state.getProperty (currentpreset) > 0)
    {
    }
}

void SkarnvelAudioProcessorEditor::showViewsFor (const juce::Identifier&)
{
}

void SkarnvelAudioProcessorEditor::showEqCoordinate (int, float)
{
}

void SkarnvelAudioProcessorEditor::refreshControlsFromState()
{
    const auto& state = apvts.state;

    mpeMode = (int) state.getProperty (mpemode) != 0;
}
