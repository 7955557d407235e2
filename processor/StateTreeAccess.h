#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIDs.h"

class SkarnvelAudioProcessor;

// Who may touch the parameter state tree, from which thread.
//
// The tree is not thread-safe: a property written on one thread frees the
// text another thread is reading, a replaced tree frees the children and the
// listener lists under whoever walks them. Hosts call save and restore from
// threads of their own (autosave, project save, undo) while the user edits on
// the message thread, so the tree follows one rule:
//
// - The audio thread never touches it; it reads ThreadHandover's mirror.
// - Every other thread touches it only while it holds a StateTreeAccess, and
//   holds it for the whole operation: a host save or restore, a preparation,
//   each tick of the editor and each user action in the editor and the preset
//   bar that reads or writes the tree (the editor is created under one too;
//   a click that only moves a view needs none), a preset load or save, the
//   default instrument, the resonator's snapshot, restore and randomise. So a
//   save holds one whole state (never half a preset load), and the editor's
//   next tick sees a restore whole.
// - The lock is recursive: an operation may call another that opens its own.
// - Tree and parameter listeners never open one. They run inside the write
//   that notified them, which already keeps every other writer out: ours hold
//   a StateTreeAccess, and the framework's own writer (the timer that copies
//   parameter values into the tree on the message thread) holds the
//   framework's tree lock, which host save and restore take too, inside
//   ours. Opening one there would take the two locks in the other order.
// - While it is held nothing waits for the message thread (no message-manager
//   lock, no synchronous call onto it), so a host thread that waits for it
//   always gets it once the message thread's current operation ends.
// - While it is held nothing calls into the host either: a host may answer a
//   parameter change by waiting for a save of its own, which waits for this
//   lock. Parameters written under it go through writeParameter and
//   replaceState, which set them without telling anyone; the host and the
//   parameters' listeners hear of them once the outermost access of the
//   operation has been released, the rebuild held until they all have
//   (processor/DeferredParameterChanges.h). Host save and restore need not:
//   the VST3 wrapper tells the host nothing while the host itself is inside
//   a state call.
//
// Slider attachments and the EQ view's handles write parameters, not the
// tree, and hold no access: the parameter values are atomics, they reach the
// tree only through the framework's timer or a save's flush, both under the
// framework's tree lock, and the host hears of them with no lock of ours held.
class StateTreeAccess
{
public:
    explicit StateTreeAccess (SkarnvelAudioProcessor& processor);
    // The views reach the processor only through its parameter state.
    explicit StateTreeAccess (const juce::AudioProcessorValueTreeState& parameterState);
    // Announces the parameters written under it when it is the outermost.
    ~StateTreeAccess();

    // A parameter written as part of the operation (normalised value).
    void writeParameter (ParameterIDs::Param p, float normalisedValue) const;
    // The same from a plain value, which the tree keeps as given (an integer
    // stays an integer) when the parameter holds exactly that value.
    void writePlainParameter (ParameterIDs::Param p, const juce::var& plainValue) const;
    // The whole tree replaced by one read from outside (a preset file),
    // every parameter following it.
    void replaceState (const juce::ValueTree& newState) const;

private:
    static SkarnvelAudioProcessor* ownerOf (const juce::AudioProcessorValueTreeState& parameterState);
    static juce::CriticalSection& lockOf (SkarnvelAudioProcessor* owner);

    SkarnvelAudioProcessor* owner;
    juce::CriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE (StateTreeAccess)
};
