#include "processor/ThreadHandover.h"

namespace
{
    int slotOf (const juce::Identifier& property) noexcept
    {
        for (size_t i = 0; i < ParameterIDs::statePropertyTable.size(); ++i)
            if (*ParameterIDs::statePropertyTable[i].identifier == property)
                return (int) i;

        return -1;
    }
}

ThreadHandover::ThreadHandover()
{
    static_assert (StateSlot::count == ParameterIDs::numStateProperties, "one mirror slot per state property");
    jassert (*ParameterIDs::statePropertyTable[StateSlot::spring0on].identifier == ParameterIDs::spring0on);
}

ThreadHandover::~ThreadHandover() { detach(); }

void ThreadHandover::attach (juce::ValueTree& state)
{
    detach();
    attachedState = &state;
    state.addListener (this);
    refreshFrom (state);
}

void ThreadHandover::detach()
{
    if (attachedState != nullptr)
        attachedState->removeListener (this);

    attachedState = nullptr;
}

void ThreadHandover::refreshFrom (const juce::ValueTree& state)
{
    for (int slot = 0; slot < StateSlot::count; ++slot)
        storeProperty (slot, state.getProperty (*ParameterIDs::statePropertyTable[(size_t) slot].identifier));
}

void ThreadHandover::storeProperty (int slot, const juce::var& value) noexcept
{
    const auto& spec = ParameterIDs::statePropertyTable[(size_t) slot];
    double number = 0.0;

    // A tree loaded from XML holds every property as text; the var's own
    // conversions read it as the number the code wrote.
    if (spec.kind == ParameterIDs::PropertyKind::integer)
        number = (double) (int) value;
    else if (spec.kind == ParameterIDs::PropertyKind::real)
        number = (double) value;

    mirror.store (slot, number);
}

void ThreadHandover::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Parameter children change their "value" on every flush; only the root's
    // own properties are mirrored.
    if (attachedState == nullptr || tree != *attachedState)
        return;

    if (const int slot = slotOf (property); slot >= 0)
        storeProperty (slot, tree.getProperty (property));
}

void ThreadHandover::valueTreeRedirected (juce::ValueTree& tree)
{
    refreshFrom (tree);
}

// ---------------------------------------------------------------------------
void ThreadHandover::requestRebuild() noexcept
{
    if (! isStateChangeInProgress())
        forceRebuild();
}

void ThreadHandover::forceRebuild() noexcept
{
    requestedGeneration.fetch_add (1);
}

void ThreadHandover::setStateChangeInProgress (bool inProgress) noexcept
{
    if (inProgress)
    {
        stateChangeHolds.fetch_add (1);
        forceRebuild();
        return;
    }

    // Never below zero: an unmatched release must not swallow a later hold.
    int holds = stateChangeHolds.load();
    while (holds > 0 && ! stateChangeHolds.compare_exchange_weak (holds, holds - 1))
    {
    }
}

bool ThreadHandover::mayRebuildNow (bool mayWaitForRandomise) const noexcept
{
    // The pending flag is read before the holds: a message thread that takes
    // up the randomise raises its hold before it clears the flag, so one of the
    // two reads always sees it.
    if (mayWaitForRandomise && randomisePending.load())
        return false;

    return stateChangeHolds.load() == 0;
}

std::optional<uint32_t> ThreadHandover::claimRebuild (bool mayWaitForRandomise) const noexcept
{
    const auto generation = generationToServe();
    if (! mayRebuildNow (mayWaitForRandomise))
        return std::nullopt;

    return generation;
}

// ---------------------------------------------------------------------------
void ThreadHandover::publishMeters (float peak, const float* barLevelsA, const float* barLevelsB, float gain) noexcept
{
    publishedFramePeak.store (peak, std::memory_order_relaxed);

    for (size_t k = 0; k < (size_t) ParameterIDs::numBars; ++k)
    {
        publishedBarLevelA[k].store (barLevelsA[k], std::memory_order_relaxed);
        publishedBarLevelB[k].store (barLevelsB[k], std::memory_order_relaxed);
    }

    publishedLimiterGain.store (gain, std::memory_order_relaxed);
}

void ThreadHandover::clearMeters() noexcept
{
    publishedFramePeak.store (0.0f, std::memory_order_relaxed);

    for (size_t k = 0; k < (size_t) ParameterIDs::numBars; ++k)
    {
        publishedBarLevelA[k].store (0.0f, std::memory_order_relaxed);
        publishedBarLevelB[k].store (0.0f, std::memory_order_relaxed);
    }

    activeBars.store (0);
    publishedLimiterGain.store (1.0f, std::memory_order_relaxed);
}

void ThreadHandover::markBarsActive (uint32_t barMask) noexcept
{
    if (barMask != 0)
        activeBars.fetch_or (barMask);
}

bool ThreadHandover::takeBarActivity (int bar) noexcept
{
    const auto bit = 1u << (uint32_t) bar;
    return (activeBars.fetch_and (~bit) & bit) != 0;
}

bool ThreadHandover::isBarActive (int bar) const noexcept
{
    return (activeBars.load() & (1u << (uint32_t) bar)) != 0;
}

// ---------------------------------------------------------------------------
void ThreadHandover::requestRandomise() noexcept
{
    randomisePending.store (true);
    forceRebuild();
}

bool ThreadHandover::claimRandomise() noexcept
{
    if (! randomisePending.load())
        return false;

    stateChangeHolds.fetch_add (1);

    if (randomisePending.exchange (false))
    {
        // The audio thread may have stopped waiting and served the request
        // already; the writes that follow need a rebuild of their own.
        forceRebuild();
        return true;
    }

    setStateChangeInProgress (false);
    return false;
}

// ---------------------------------------------------------------------------
void ThreadHandover::requestImmediateRebuild() noexcept
{
    // The generation first: should the audio thread rebuild through the fade
    // in between, the request is served there and the flag costs one more
    // rebuild at most.
    forceRebuild();
    immediateRebuildRequested.store (true);
}

std::optional<uint32_t> ThreadHandover::takeImmediateRebuild() noexcept
{
    if (! immediateRebuildRequested.load())
        return std::nullopt;

    const auto generation = claimRebuild (false);
    if (! generation || ! immediateRebuildRequested.exchange (false))
        return std::nullopt;

    return generation;
}
