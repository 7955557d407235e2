/*
 * Ties a lock on the parameter state to the lifetime of an object and sends writes made meanwhile
 * through the processor's deferred changes. Accesses on one thread may nest; a depth counter in
 * the processor tells which release is the last. That release collects the deferred changes under
 * the lock and announces them after it.
 */
#include "processor/StateTreeAccess.h"

#include "processor/SkarnvelAudioProcessor.h"

SkarnvelAudioProcessor* StateTreeAccess::ownerOf (const juce::AudioProcessorValueTreeState& parameterState)
{
    auto* owner = dynamic_cast<SkarnvelAudioProcessor*> (&parameterState.processor);

    // Every parameter state the views are given is this plug-in's.
    jassert (owner != nullptr);
    return owner;
}

juce::CriticalSection& StateTreeAccess::lockOf (SkarnvelAudioProcessor* owner)
{
    if (owner != nullptr)
        return owner->stateAccessLock;

    // One lock shared by every access without an owner; being static, it outlives the reference
    // each of them keeps.
    static juce::CriticalSection unsharedLock;
    return unsharedLock;
}

// The member order matters: `owner` is declared before `lock`, so it is set when lockOf reads it.
StateTreeAccess::StateTreeAccess (SkarnvelAudioProcessor& processor)
    : owner (&processor), lock (lockOf (owner))
{
    lock.enter();
    ++owner->stateAccessDepth;
}

StateTreeAccess::StateTreeAccess (const juce::AudioProcessorValueTreeState& parameterState)
    : owner (ownerOf (parameterState)), lock (lockOf (owner))
{
    lock.enter();

    if (owner != nullptr)
        ++owner->stateAccessDepth;
}

StateTreeAccess::~StateTreeAccess()
{
    DeferredParameterChanges::Announcement announcement;

    // With two nested accesses the inner release takes the depth from 2 to 1 and collects nothing,
    // the outer from 1 to 0 and collects for both. This precedes the unlock, since another thread
    // could then change the depth.
    if (owner != nullptr && --owner->stateAccessDepth == 0)
        announcement = owner->deferredParameterChanges.take();

    lock.exit();

    // Told after the release, so that whatever the listeners do (the host's
    // performEdit among them) may take the lock or wait for a thread that does.
    if (announcement.holdsRebuild)
        owner->deferredParameterChanges.announce (announcement);
}

void StateTreeAccess::writeParameter (ParameterIDs::Param p, float normalisedValue) const
{
    if (owner != nullptr)
        owner->deferredParameterChanges.write (p, normalisedValue);
}

void StateTreeAccess::writePlainParameter (ParameterIDs::Param p, const juce::var& plainValue) const
{
    if (owner == nullptr)
        return;

    const auto* parameter = owner->apvts.getParameter (ParameterIDs::id (p));
    // The original var goes along because the cast to float loses its integer type.
    owner->deferredParameterChanges.write (p, parameter->convertTo0to1 ((float) plainValue), plainValue);
}

void StateTreeAccess::replaceState (const juce::ValueTree& newState) const
{
    if (owner != nullptr)
        owner->deferredParameterChanges.replaceState (newState);
}
