#include "processor/StateTreeAccess.h"

#include "processor/SkarnvelAudioProcessor.h"

juce::CriticalSection& StateTreeAccess::lockOf (const juce::AudioProcessorValueTreeState& parameterState)
{
    if (auto* owner = dynamic_cast<SkarnvelAudioProcessor*> (&parameterState.processor))
        return owner->stateAccessLock;

    // Every parameter state the views are given is this plug-in's.
    jassertfalse;
    static juce::CriticalSection unsharedLock;
    return unsharedLock;
}

StateTreeAccess::StateTreeAccess (SkarnvelAudioProcessor& processor)
    : lock (processor.stateAccessLock)
{
    lock.enter();
}

StateTreeAccess::StateTreeAccess (const juce::AudioProcessorValueTreeState& parameterState)
    : lock (lockOf (parameterState))
{
    lock.enter();
}

StateTreeAccess::~StateTreeAccess()
{
    lock.exit();
}
