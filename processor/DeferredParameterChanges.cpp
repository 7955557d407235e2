#include "processor/DeferredParameterChanges.h"

#include <cmath>
#include <limits>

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

DeferredParameterChanges::DeferredParameterChanges (juce::AudioProcessorValueTreeState& parameterState)
    : apvts (parameterState)
{
}

bool DeferredParameterChanges::setQuietly (Param p, float normalisedValue)
{
    auto* parameter = apvts.getParameter (id (p));
    const auto before = parameter->getValue();
    parameter->setValue (juce::jlimit (0.0f, 1.0f, normalisedValue));

    // What the framework's own listener would store: the parameter's value
    // read back through its range.
    apvts.getRawParameterValue (id (p))->store (parameter->convertFrom0to1 (parameter->getValue()));
    return parameter->getValue() != before;
}

void DeferredParameterChanges::write (Param p, float normalisedValue, const juce::var& treeValue)
{
    if (setQuietly (p, normalisedValue))
        pending.set ((size_t) p);

    // The tree's listeners (the editor's among them) hear of it now, the
    // framework's own finds the parameter already there. Written as the
    // framework writes a parameter back into the tree.
    const auto plain = apvts.getRawParameterValue (id (p))->load();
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

        if (setQuietly (p, target))
            pending.set ((size_t) i);

        const auto plain = apvts.getRawParameterValue (id (p))->load();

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

DeferredParameterChanges::Changed DeferredParameterChanges::take() noexcept
{
    return std::exchange (pending, Changed());
}

void DeferredParameterChanges::announce (const Changed& changed) const
{
    for (int i = 0; i < numParameters; ++i)
    {
        if (! changed[(size_t) i])
            continue;

        const auto p = (Param) i;
        auto* parameter = apvts.getParameter (id (p));
        auto& raw = *apvts.getRawParameterValue (id (p));

        // Away from zero, so that a truncating reader keeps the integer.
        const auto value = raw.load();
        raw.store (std::nextafter (value, value < 0.0f ? -std::numeric_limits<float>::infinity()
                                                       : std::numeric_limits<float>::infinity()));

        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }
}
