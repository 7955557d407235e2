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

    // Its flush is the only way in to the framework's pending write-backs.
    // Done before the first write, it writes only values already told.
    (void) apvts.copyState();
}

float DeferredParameterChanges::setQuietly (Param p, float normalisedValue)
{
    auto* parameter = apvts.getParameter (id (p));
    const auto before = parameter->getValue();
    parameter->setValue (juce::jlimit (0.0f, 1.0f, normalisedValue));

    // What the framework's adapter will store: the parameter's value read
    // back through its range.
    const auto plain = parameter->convertFrom0to1 (parameter->getValue());

    if (parameter->getValue() != before || plain != apvts.getRawParameterValue (id (p))->load())
        pending.changed.set ((size_t) p);

    return plain;
}

void DeferredParameterChanges::write (Param p, float normalisedValue, const juce::var& treeValue)
{
    beginOperation();
    const auto plain = setQuietly (p, normalisedValue);

    // The tree's listeners (the editor's among them) hear of it now. Written
    // as the framework writes a parameter back into the tree; the framework's
    // own listener compares it with the raw value, which holds it for that
    // instant only.
    auto value = apvts.getParameterAsValue (id (p));

    if (value.getValue().isVoid() || (float) value.getValue() != plain)
    {
        auto& raw = *apvts.getRawParameterValue (id (p));
        const auto heard = raw.load();
        raw.store (plain);
        value = ! treeValue.isVoid() && (float) treeValue == plain ? treeValue : juce::var ((double) plain);
        raw.store (heard);
    }
}

void DeferredParameterChanges::replaceState (juce::ValueTree newState)
{
    beginOperation();

    // The framework connects each parameter to the children carrying its ID,
    // the last one winning, and sets the parameter from each in turn.
    std::array<juce::Array<juce::ValueTree>, numParameters> childrenOf;

    for (auto child : newState)
    {
        const int index = parameterIndexOf (child.getProperty (paramId));

        if (index >= 0)
            childrenOf[(size_t) index].add (child);
    }

    std::array<float, numParameters> plainValues {};

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        auto* parameter = apvts.getParameter (id (p));
        auto& children = childrenOf[(size_t) i];

        const auto target = ! children.isEmpty() && children.getLast().hasProperty (paramValue)
                                ? parameter->convertTo0to1 ((float) children.getLast().getProperty (paramValue))
                                : parameter->getDefaultValue();

        const auto plain = setQuietly (p, target);
        plainValues[(size_t) i] = plain;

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

    // The framework compares each child it connects with the raw value: for
    // that instant the raw values hold the children's, then the values the
    // listeners last heard again.
    std::array<float, numParameters> heardValues {};

    for (int i = 0; i < numParameters; ++i)
    {
        auto& raw = *apvts.getRawParameterValue (id ((Param) i));
        heardValues[(size_t) i] = raw.load();
        raw.store (plainValues[(size_t) i]);
    }

    apvts.replaceState (newState);

    for (int i = 0; i < numParameters; ++i)
        apvts.getRawParameterValue (id ((Param) i))->store (heardValues[(size_t) i]);
}

DeferredParameterChanges::Announcement DeferredParameterChanges::take() noexcept
{
    return std::exchange (pending, Announcement());
}

void DeferredParameterChanges::announce (const Announcement& announcement) const
{
    // The adapter, one of the listeners, finds the raw value still the one
    // before the change, stores the new one and tells the parameter state's
    // listeners.
    for (int i = 0; i < numParameters; ++i)
    {
        if (! announcement.changed[(size_t) i])
            continue;

        auto* parameter = apvts.getParameter (id ((Param) i));
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }

    // Every raw value now holds its new value.
    if (announcement.holdsRebuild)
        handover.setStateChangeInProgress (false);
}
