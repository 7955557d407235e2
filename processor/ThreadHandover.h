#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/StateMirror.h"
#include "processor/ParameterIDs.h"

// Everything that crosses between the audio thread and the other threads
// (message thread, host threads) goes through this one object; nothing else in
// the plug-in touches an atomic for that purpose.
//
// - State mirror: the audio thread never reads the value tree (it is not
//   thread-safe, and a property replaced on another thread frees its text
//   under the reader). A tree listener copies every numeric root property into
//   an atomic on the writing thread, and a replaced tree is copied whole.
// - Rebuild requests: a generation counter. Every request bumps it; the audio
//   thread records the generation it read before it configures the model, and
//   marks exactly that one served. A request that arrives while it rebuilds,
//   or one pending when the engine is reset for any other reason, is therefore
//   never lost.
// - Holds: while a state change is being written (preset load, default
//   instrument, resonator randomise on the message thread), and until the
//   parameters it wrote have been told to their listeners, the rebuild waits.
// - The fade gain as the message thread sees it, the meters, the gate-LFO
//   phase reset request and the controller-104 randomise request.
class ThreadHandover : private juce::ValueTree::Listener
{
public:
    ThreadHandover();
    ~ThreadHandover() override;

    // ---- State mirror ------------------------------------------------------
    // Listens to `state` (the object itself, so that a replaced tree is seen
    // through valueTreeRedirected) and copies it once. Call from the thread
    // that owns the tree; `state` must outlive the attachment.
    void attach (juce::ValueTree& state);
    void detach();
    void refreshFrom (const juce::ValueTree& state);

    // The property as its int or double conversion gives it; a missing or
    // text property reads 0.
    double real (int slot) const noexcept { return mirror.real (slot); }
    int integer (int slot) const noexcept { return mirror.integer (slot); }
    bool isOn (int slot) const noexcept { return mirror.isOn (slot); }
    // What the engine reads the settings from.
    const StateMirror& stateMirror() const noexcept { return mirror; }

    // ---- Rebuild requests (any thread) --------------------------------------
    // The editor's request after it changed a property; it changes nothing
    // while a state change is held (that change brings its own rebuild).
    void requestRebuild() noexcept;
    // A request that is always made (resonator randomise and restore).
    void forceRebuild() noexcept;
    // true: hold the rebuild and request one; false: release one hold. Holds
    // count, so overlapping writers (a preset load while the resonator is
    // randomised) each keep the audio thread waiting until they are done.
    void setStateChangeInProgress (bool inProgress) noexcept;
    // A hold that requests nothing, released as the others are: while the
    // parameters a state change wrote are told to their listeners, each raw
    // value is put back to its old one for a moment
    // (processor/DeferredParameterChanges.h).
    void holdRebuild() noexcept { stateChangeHolds.fetch_add (1); }
    bool isStateChangeInProgress() const noexcept { return stateChangeHolds.load() > 0; }

    // ---- Rebuild, audio side (or a preparation while audio is stopped) ----------
    bool isRebuildRequested() const noexcept { return requestedGeneration.load() != servedGeneration.load(); }
    // True unless a state change is being written. A pending randomise that no
    // message thread has taken up is waited for only while `mayWaitForRandomise`.
    bool mayRebuildNow (bool mayWaitForRandomise) const noexcept;
    // Read before the model is configured; pass to markServed afterwards.
    uint32_t generationToServe() const noexcept { return requestedGeneration.load(); }
    void markServed (uint32_t generation) noexcept { servedGeneration.store (generation); }
    // The generation to serve when the rebuild may go ahead now, else none.
    // The generation is read before the holds: a writer raises its hold and
    // its request together, so a hold that comes after the generation was read
    // brings a newer generation, which stays requested and gets its rebuild.
    std::optional<uint32_t> claimRebuild (bool mayWaitForRandomise) const noexcept;

    // ---- Fade gain -------------------------------------------------------------
    void publishFadeGain (float gain) noexcept { publishedFadeGain.store (gain, std::memory_order_relaxed); }
    bool isFading() const noexcept { return publishedFadeGain.load (std::memory_order_relaxed) < 1.0f; }

    // ---- Meters (written once per block by the audio thread) --------------------
    void publishMeters (float framePeak, const float* barLevelsA, const float* barLevelsB, float limiterGain) noexcept;
    void clearMeters() noexcept;
    void markBarsActive (uint32_t barMask) noexcept;
    // Reads and clears bar k's activity flag (the editor's light).
    bool takeBarActivity (int bar) noexcept;
    bool isBarActive (int bar) const noexcept;
    float framePeak() const noexcept { return publishedFramePeak.load (std::memory_order_relaxed); }
    float barLevelA (int bar) const noexcept { return publishedBarLevelA[(size_t) bar].load (std::memory_order_relaxed); }
    float barLevelB (int bar) const noexcept { return publishedBarLevelB[(size_t) bar].load (std::memory_order_relaxed); }
    float limiterGain() const noexcept { return publishedLimiterGain.load (std::memory_order_relaxed); }

    // ---- Gate-LFO phase reset (view -> audio thread) -----------------------------
    void requestGateLfoReset() noexcept { gateLfoResetRequested.store (true); }
    bool takeGateLfoResetRequest() noexcept { return gateLfoResetRequested.exchange (false); }

    // ---- Controller-104 randomise (audio thread -> message thread) ---------------
    // Audio thread: requests a rebuild and leaves the randomisation to the
    // message thread; the rebuild waits until the randomisation has written.
    void requestRandomise() noexcept;
    // Message thread: true when a request was waiting; the rebuild is then held
    // until finishRandomise.
    bool claimRandomise() noexcept;
    void finishRandomise() noexcept { setStateChangeInProgress (false); }
    bool isRandomisePending() const noexcept { return randomisePending.load(); }

    // ---- Restored host state (host thread -> audio thread) -----------------------
    // A restored state is configured at the start of the next block, before
    // anything is rendered with it, instead of after a fade.
    void requestImmediateRebuild() noexcept;
    // Audio thread: the generation to serve, once per request and only while
    // no state change is held (read as claimRebuild does); the rebuild then
    // follows at once.
    std::optional<uint32_t> takeImmediateRebuild() noexcept;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void storeProperty (int slot, const juce::var& value) noexcept;

    juce::ValueTree* attachedState = nullptr;
    StateMirror mirror;

    std::atomic<uint32_t> requestedGeneration { 0 };
    std::atomic<uint32_t> servedGeneration { 0 };
    std::atomic<int> stateChangeHolds { 0 };
    std::atomic<bool> randomisePending { false };
    std::atomic<bool> immediateRebuildRequested { false };
    std::atomic<bool> gateLfoResetRequested { false };

    std::atomic<float> publishedFadeGain { 1.0f };
    std::atomic<float> publishedFramePeak { 0.0f };
    std::array<std::atomic<float>, ParameterIDs::numBars> publishedBarLevelA {};
    std::array<std::atomic<float>, ParameterIDs::numBars> publishedBarLevelB {};
    std::atomic<float> publishedLimiterGain { 1.0f };
    std::atomic<uint32_t> activeBars { 0 };

    JUCE_DECLARE_NON_COPYABLE (ThreadHandover)
};
