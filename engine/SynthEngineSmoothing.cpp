#include "engine/SynthEngine.h"

#include "engine/SmootherTable.h"

static_assert (SmootherTable::count == SynthEngine::numSmoothers, "one table entry per smoother");

void SynthEngine::setSmootherSteps (double sampleRate)
{
    // The host rate, not the model rate: the per-sample smoothers keep their
    // 0.3 s at half rate.
    const auto rate = (float) sampleRate;

    for (int i = 0; i < numSmoothers; ++i)
    {
        const auto period = SmootherTable::entries[i].period;
        smoothers[(size_t) i].step = SmootherTable::ratePerSecond (i) / rate * (float) period;
        smoothers[(size_t) i].period = period;
    }
}

void SynthEngine::snapSmoothers()
{
    for (int i = 0; i < numSmoothers; ++i)
        smoothers[(size_t) i].snapTo (raw (SmootherTable::entries[i].parameter));
}

bool SynthEngine::tickSmoother (int index)
{
    return smoothers[(size_t) index].tick (raw (SmootherTable::entries[index].parameter));
}

void SynthEngine::tickRenderSmoothers()
{
    // The frame reads these values itself; no coefficient follows them.
    for (int i = 0; i < numSmoothers; ++i)
        if (SmootherTable::entries[i].movedBy == SmootherTable::MovedBy::renderFrame)
            tickSmoother (i);
}

void SynthEngine::tickParameterSmoothers()
{
    using namespace SmootherTable;
    auto value = [this] (int index) { return (double) smoothers[(size_t) index].value; };

    // Each setter gets both values of its pair, also when only one moved.
    const bool lowMoved = tickSmoother (eqLowFreq) | tickSmoother (eqLowGain);
    if (lowMoved)
        applyLowShelf (value (eqLowFreq), value (eqLowGain));

    const bool midMoved = tickSmoother (eqMidFreq) | tickSmoother (eqMidGain);
    if (midMoved)
        applyMidPeak (value (eqMidFreq), value (eqMidGain));

    const bool highMoved = tickSmoother (eqHighFreq) | tickSmoother (eqHighGain);
    if (highMoved)
        applyHighShelf (value (eqHighFreq), value (eqHighGain));

    if (tickSmoother (resonance))
        applyResonance (value (resonance));

    // While the delay follows the host tempo the per-block update owns its
    // tempo; the smoother still moves.
    const bool bpmMoved = tickSmoother (delayBpm);
    if (bpmMoved && ! state.isOn (StateSlot::hostsyncon))
        applyDelayBpm (value (delayBpm));

    if (tickSmoother (delayFeedback))
        applyDelayFeedback (value (delayFeedback));

    if (tickSmoother (delayLevel))
        applyDelaySendLevel (value (delayLevel));
}
