#pragma once

#include <array>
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
// the lock a write lands only in the parameter, in its raw value and in the
// tree; the host and the parameters' own listeners (the editor's attachments)
// hear of every changed parameter right after the lock is released.
//
// The parameter state's own listeners (the EQ view is one) are told by the
// framework's adapter, a listener of the parameter that passes a change on
// only when the parameter's value differs from the raw value it keeps, and
// that raw value is the one the engine, a rebuild and the framework's
// write-back into the tree read. Under the lock it takes the new value with
// the parameter (the framework compares it with the tree being written, and
// would otherwise set the parameter again, telling the host). So just before
// each changed parameter is told, its raw value is put back to the value its
// listeners last heard, the one before the change; the adapter, told with the
// others, sees the change, stores the new value again and passes it on. A
// reader on another thread finds the value before or the value after, never a
// number in between. While they are told:
// - the rebuild is held, from the first write until the last parameter has
//   been told, so that the model is never configured from a value put back
//   (the smoothers start from what a rebuild reads and keep it);
// - the framework's pending write-backs of raw values into the tree are done
//   before the lock is released, so that neither its timer nor a host save
//   (whose copy does them) puts a value put back into the tree over the new
//   one: a parameter's write-back is pending again only once its adapter has
//   stored the new value.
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
        // Each changed parameter's raw value before the operation: what its
        // listeners at the parameter state last heard.
        std::array<float, ParameterIDs::numParameters> heardValues {};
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

    // Under the lock: what the operation did since the last take. When it
    // wrote parameters, the framework's pending write-backs are done first.
    Announcement take();

    // After the lock is released: every changed parameter's listeners, those
    // at the parameter state and the host are told its current value, as a
    // write of it would have told them; then the rebuild is let go.
    void announce (const Announcement& announcement) const;

private:
    // The first write of an operation raises the hold.
    void beginOperation();
    // The parameter and its raw value, noted with the value heard before
    // when it moved; returns the raw value it now has.
    float setQuietly (ParameterIDs::Param p, float normalisedValue);

    juce::AudioProcessorValueTreeState& apvts;
    ThreadHandover& handover;
    Announcement pending;
};
