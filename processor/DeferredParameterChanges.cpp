#include "processor/DeferredParameterChanges.h"

#include <array>

#include "processor/ThreadHandover.h"

namespace
{
    using namespace ParameterIDs;

    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier paramId { "id" };
    const juce::Identifier paramValue { "value" };

    int parameterIndexOf (const juce::var& identifier)
    {
        const auto text = identifier.toString();

        for (int i = 0; i < numParameters; ++i)
            if (text == parameterTable[(size_t) i].id)
                return i;

        return -1;
    }

    // The framework compares a child's value with the raw value as floats.
    bool holds (const juce::ValueTree& child, float plain)
    {
        return child.hasProperty (paramValue) && (float) child.getProperty (paramValue) == plain;
    }
}

DeferredParameterChanges::DeferredParameterChanges (juce::AudioProcessorValueTreeState& parameterState,
                                                    ThreadHandover& handoverToUse)
    : apvts (parameterState), handover (handoverToUse)
{
}

void DeferredParameterChanges::beginOperation()
{
    if (pending.holdsRebuild)
        return;

    // A hold that requests nothing: every operation that writes parameters
    // requests its own rebuild, under its own hold raised before this one.
    pending.holdsRebuild = true;
    handover.holdRebuild();
}

float DeferredParameterChanges::setQuietly (Param p, float normalisedValue)
{
    beginOperation();
    auto* parameter = apvts.getParameter (id (p));
    auto& raw = *apvts.getRawParameterValue (id (p));
    const auto before = parameter->getValue();
    const auto heard = raw.load();
    parameter->setValue (juce::jlimit (0.0f, 1.0f, normalisedValue));

    // What the framework's adapter would store: the parameter's value read
    // back through its range.
    const auto plain = parameter->convertFrom0to1 (parameter->getValue());
    raw.store (plain);

    if ((parameter->getValue() != before || plain != heard) && ! pending.changed[(size_t) p])
    {
        pending.changed.set ((size_t) p);
        pending.heardValues[(size_t) p] = heard;
    }

    return plain;
}

void DeferredParameterChanges::write (Param p, float normalisedValue, const juce::var& treeValue)
{
    const auto plain = setQuietly (p, normalisedValue);

    // The tree's listeners (the editor's among them) hear of it now, the
    // framework's own finds the parameter already there. Written as the
    // framework writes a parameter back into the tree.
    auto value = apvts.getParameterAsValue (id (p));

    if (value.getValue().isVoid() || (float) value.getValue() != plain)
        value = ! treeValue.isVoid() && (float) treeValue == plain ? treeValue : juce::var ((double) plain);
}

void DeferredParameterChanges::replaceState (juce::ValueTree newState)
{
    // The framework connects each parameter to the children carrying its ID,
    // the last one winning, and sets the parameter from each in turn.
    std::array<juce::Array<juce::ValueTree>, numParameters> childrenOf;

    for (auto child : newState)
    {
        const int index = parameterIndexOf (child.getProperty (paramId));

        if (index >= 0)
            childrenOf[(size_t) index].add (child);
    }

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        auto* parameter = apvts.getParameter (id (p));
        auto& children = childrenOf[(size_t) i];

        const auto target = ! children.isEmpty() && children.getLast().hasProperty (paramValue)
                                ? parameter->convertTo0to1 ((float) children.getLast().getProperty (paramValue))
                                : parameter->getDefaultValue();

        const auto plain = setQuietly (p, target);

        if (children.isEmpty())
        {
            juce::ValueTree child (paramType);
            child.setProperty (paramId, id (p), nullptr);
            newState.appendChild (child, nullptr);
            children.add (child);
        }

        // A value the framework would read back as another number (between
        // two steps, beyond the range, a duplicate child) would make it set
        // the parameter again, telling the host.
        for (auto& child : children)
            if (! holds (child, plain))
                child.setProperty (paramValue, (double) plain, nullptr);
    }

    apvts.replaceState (newState);
}

DeferredParameterChanges::Announcement DeferredParameterChanges::take()
{
    // Its flush is the only way in to the framework's pending write-backs;
    // every raw value it writes is the new one, which the tree holds already.
    if (pending.holdsRebuild)
        (void) apvts.copyState();

    return std::exchange (pending, Announcement());
}

void DeferredParameterChanges::announce (const Announcement& announcement) const
{
    for (int i = 0; i < numParameters; ++i)
    {
        if (! announcement.changed[(size_t) i])
            continue;

        const auto p = (Param) i;
        auto* parameter = apvts.getParameter (id (p));

        // The adapter, one of the listeners, finds the value heard before,
        // stores the new one again and tells the parameter state's listeners.
        apvts.getRawParameterValue (id (p))->store (announcement.heardValues[(size_t) i]);
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }

    // Every raw value holds its new value again.
    if (announcement.holdsRebuild)
        handover.setStateChangeInProgress (false);
}
