#pragma once

#include <bitset>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

class ThreadHandover;

// Parameter changes that an operation on the state tree makes while it holds
// the state lock (a preset load, the default instrument, the resonator's
// randomise and restore), told to the host only after the lock is released.
//
// A parameter write normally tells its listeners at once, the host among
// them: on the message thread the VST3 wrapper turns it into the host's
// performEdit, synchronously. A host may handle that by waiting for a save it
// runs on a thread of its own, and the save waits for the state lock; told
// under the lock, the host would wait for us while we wait for it. So under
// the lock a write lands only in the parameter and in the tree; the host and
// the parameters' own listeners (the editor's attachments) hear of every
// changed parameter right after the lock is released.
//
// The parameter state's own listeners (the EQ view is one) are told by the
// framework's adapter, a listener of the parameter that passes a change on
// only when the parameter's value differs from the raw value it keeps, and
// the raw value is what the engine, a rebuild and the framework's write-back
// into the tree read. So the raw value is left where it was: it moves from
// the value before the change to the value after it exactly once, stored by
// the adapter itself when the parameter tells its listeners. A reader on
// another thread reads one or the other, never a number in between. (Under
// the lock it holds the new value for the instant the framework compares it
// with a tree value being written, so that the framework finds nothing to
// set and tells nobody; nothing reads it meanwhile but the audio thread,
// which the hold below keeps from configuring the model.)
//
// Between the release and the last of the adapters, then, the raw values are
// a mix of before and after, and the tree holds the whole state after. So
// from the first write of an operation until every change has been told:
// - the rebuild is held, so that the model is never configured from a raw
//   value that is still the old one;
// - no write-back of the framework is pending for any parameter: they are
//   done before the first write, so that neither its timer nor a host save
//   (whose copy flushes them) puts a raw value still the old one into the
//   tree over the new one.
//
// Used only through StateTreeAccess, on the thread that holds it.
class DeferredParameterChanges
{
public:
    using Changed = std::bitset<ParameterIDs::numParameters>;

    // What an operation did, to be told after the lock is released.
    struct Announcement
    {
        Changed changed;
        // The operation wrote parameters, and the rebuild is held until told.
        bool holdsRebuild = false;
    };

    DeferredParameterChanges (juce::AudioProcessorValueTreeState& parameterState, ThreadHandover& handover);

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

    // Under the lock: what the operation did since the last take.
    Announcement take() noexcept;

    // After the lock is released: every changed parameter's listeners, those
    // at the parameter state and the host are told its current value, as a
    // write of it would have told them; then the rebuild is let go.
    void announce (const Announcement& announcement) const;

private:
    // The first write of an operation: the hold and the write-backs.
    void beginOperation();
    // The parameter and nothing else. Noted as changed when its value or the
    // plain value its raw value must take moved; returns that plain value.
    float setQuietly (ParameterIDs::Param p, float normalisedValue);

    juce::AudioProcessorValueTreeState& apvts;
    ThreadHandover& handover;
    Announcement pending;
};
