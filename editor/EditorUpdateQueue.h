#pragma once

#include <atomic>
#include <cstdint>

#include "processor/ParameterIDs.h"

// What the editor's listeners heard on a thread other than the message thread
// (the audio thread for host automation, a host thread for a state restore),
// kept until the editor's timer shows it on the message thread. Only flags
// cross: the message thread reads every value afresh from the tree or the
// parameter when it takes the flags, so several changes of one property shown
// late show once, with the latest value.
//
// Lock-free and allocation-free on the writing side. The editor owns it and
// removes its listeners before it goes, so no writer outlives it.
class EditorUpdateQueue
{
public:
    static_assert (ParameterIDs::numStateProperties <= 64, "one bit per state property");

    static constexpr int numEqCoordinates = 6;

    struct Pending
    {
        uint64_t properties = 0;      // bit i: statePropertyTable[i] changed
        uint32_t eqCoordinates = 0;   // bit i: the i-th EQ parameter changed
        bool parameterValues = false; // a parameter's value in the tree changed
        bool stateReplaced = false;   // the whole tree was replaced

        bool isEmpty() const noexcept
        {
            return properties == 0 && eqCoordinates == 0 && ! parameterValues && ! stateReplaced;
        }
    };

    // ---- Any thread ------------------------------------------------------------
    void postProperty (int propertyIndex) noexcept
    {
        if (propertyIndex >= 0 && propertyIndex < ParameterIDs::numStateProperties)
            properties.fetch_or (uint64_t { 1 } << propertyIndex);
    }

    void postParameterValue() noexcept { parameterValues.store (true); }
    void postStateReplaced() noexcept { stateReplaced.store (true); }

    void postEqCoordinate (int coordinate) noexcept
    {
        if (coordinate >= 0 && coordinate < numEqCoordinates)
            eqCoordinates.fetch_or (1u << coordinate);
    }

    // ---- Message thread ----------------------------------------------------------
    // Everything posted so far, which is then no longer pending.
    Pending take() noexcept
    {
        Pending pending;
        pending.stateReplaced = stateReplaced.exchange (false);
        pending.properties = properties.exchange (0);
        pending.eqCoordinates = eqCoordinates.exchange (0);
        pending.parameterValues = parameterValues.exchange (false);
        return pending;
    }

    bool hasPending() const noexcept
    {
        return properties.load() != 0 || eqCoordinates.load() != 0 || parameterValues.load() || stateReplaced.load();
    }

private:
    std::atomic<uint64_t> properties { 0 };
    std::atomic<uint32_t> eqCoordinates { 0 };
    std::atomic<bool> parameterValues { false };
    std::atomic<bool> stateReplaced { false };
};
