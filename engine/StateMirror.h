#pragma once

#include <array>
#include <atomic>

#include "engine/InstrumentParameters.h"

// Slots of the state mirror, in the order of the plug-in's state-property table.
namespace StateSlot
{
    enum : int
    {
        currentpreset,
        presetnotes,
        mpemode,
        etype,
        gdtype,
        eqon,
        vcfon,
        wahon,
        strikehostsync,
        polyon,
        filtmodwheelon,
        cutoffenvon,
        gdon,
        hostsyncon,
        lfo2on,
        addlfos,
        bar0stiffness,
        spring0pos1 = bar0stiffness + InstrumentParameters::numBars,  // pos1, pos2 interleaved per spring
        spring0on = spring0pos1 + 2 * InstrumentParameters::numSprings,
        count = spring0on + InstrumentParameters::numSprings
    };

    inline int barStiffness (int bar) { return bar0stiffness + bar; }
    inline int springPos1 (int spring) { return spring0pos1 + 2 * spring; }
    inline int springPos2 (int spring) { return spring0pos1 + 2 * spring + 1; }
    inline int springOn (int spring) { return spring0on + spring; }
}

// The settings that are not parameters (excitation type, switches, bar
// rigidities, spring positions), one number per slot, as the audio thread
// may read them at any time. Whoever owns the settings writes the slots on
// its own thread; the engine only reads them.
class StateMirror
{
public:
    StateMirror()
    {
        for (auto& value : slots)
            value.store (0.0);
    }

    StateMirror (const StateMirror&) = delete;
    StateMirror& operator= (const StateMirror&) = delete;

    // A text setting reads 0.
    double real (int slot) const noexcept { return slots[(std::size_t) slot].load (std::memory_order_relaxed); }
    int integer (int slot) const noexcept { return (int) real (slot); }
    bool isOn (int slot) const noexcept { return integer (slot) != 0; }

    void store (int slot, double value) noexcept { slots[(std::size_t) slot].store (value, std::memory_order_relaxed); }

private:
    std::array<std::atomic<double>, StateSlot::count> slots {};
};
