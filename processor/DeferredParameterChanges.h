#pragma once

#include <bitset>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

// Parameter changes that an operation on the state tree makes while it holds
// the state lock (a preset load, the default instrument, the resonator's
// randomise and restore), told to the host only after the lock is released.
//
// A parameter write normally tells its listeners at once, the host among
// them: on the message thread the VST3 wrapper turns it into the host's
// performEdit, synchronously. A host may handle that by waiting for a save it
// runs on a thread of its own, and the save waits for the state lock; told
// under the lock, the host would wait for us while we wait for it. So under
// the lock a write lands only in the parameter, in the raw value the engine
// reads and in the tree (the framework's own write-back then finds nothing to
// do and tells nobody); a save taken after the lock is released sees the whole
// operation, and the host and the parameters' own listeners (the editor's
// attachments) hear of every changed parameter right after it.
//
// The parameter state's own listeners (the EQ view is one) are told by the
// framework's adapter, a listener of the parameter that passes a change on
// only when the parameter's value differs from the raw value it keeps; and
// the raw value, set under the lock, already holds it. So just before each
// changed parameter is told, its raw value is moved one float step away from
// zero: the adapter then sees a change, stores the true value again and tells
// its listeners. A step that small is a difference nobody else can act on:
// the engine, a rebuild or a save that reads it meanwhile reads the value to
// within one part in ten million, and an integer parameter, read truncated,
// keeps its integer.
//
// Used only through StateTreeAccess, on the thread that holds it.
class DeferredParameterChanges
{
public:
    using Changed = std::bitset<ParameterIDs::numParameters>;

    explicit DeferredParameterChanges (juce::AudioProcessorValueTreeState& parameterState);

    // Under the lock: the parameter at the normalised value (clamped to 0..1).
    // The tree takes its plain value as the framework writes it back, or
    // treeValue as given when it reads as that same value (an integer
    // parameter's default written as an integer).
    void write (ParameterIDs::Param p, float normalisedValue, const juce::var& treeValue = {});

    // Under the lock: the whole tree replaced, every parameter taking the
    // value of its "PARAM" child (its default when the child or its value is
    // missing), snapped to its range as the framework would. The tree is
    // completed first: every parameter's children carry the value it now
    // has, and a parameter without one gets one.
    void replaceState (juce::ValueTree newState);

    // Under the lock: what changed since the last take.
    Changed take() noexcept;

    // After the lock is released: every changed parameter's listeners, those
    // at the parameter state and the host are told its current value, as a
    // write of it would have told them.
    void announce (const Changed& changed) const;

private:
    // The parameter, its raw value and nothing else; true when it moved.
    bool setQuietly (ParameterIDs::Param p, float normalisedValue);

    juce::AudioProcessorValueTreeState& apvts;
    Changed pending;
};
