#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateTreeAccess.h"

namespace
{
    using namespace ParameterIDs;

    constexpr int numSnapshotParameters = 45;
    static_assert (numSnapshotParameters == 3 * numBars + 3 * numSprings, "three values per bar and per spring");

    // The 45 automatable values of the resonator in the snapshot's order:
    // sustain, tone and mass of each bar, then the frequencies, the
    // nonlinearities and the decay times of the springs.
    Param snapshotParameter (int index)
    {
        if (index < 3 * numBars)
        {
            const int bar = index / 3;
            const Param perBar[] = { barSustain (bar), barTone (bar), barMass (bar) };
            return perBar[index % 3];
        }

        const int springIndex = index - 3 * numBars;
        const int spring = springIndex % numSprings;

        switch (springIndex / numSprings)
        {
            case 0:  return springFrequency (spring);
            case 1:  return springNonlinearity (spring);
            default: return springDecay (spring);
        }
    }

    // Raises the fade before the first write and holds the rebuild until the
    // last one, so that the audio thread configures the resonator from all
    // of the writes or waits for them, never from a part.
    struct HeldStateChange
    {
        explicit HeldStateChange (ThreadHandover& h) : handover (h) { handover.setStateChangeInProgress (true); }
        ~HeldStateChange() { handover.setStateChangeInProgress (false); }

        ThreadHandover& handover;
        JUCE_DECLARE_NON_COPYABLE (HeldStateChange)
    };
}

void SkarnvelAudioProcessor::seedRandomGenerator (juce::int64 seed)
{
    const StateTreeAccess access (*this);
    random.setSeed (seed);
}

void SkarnvelAudioProcessor::storeResonatorSnapshot()
{
    const StateTreeAccess access (*this);
    const auto& state = apvts.state;
    auto& snapshot = resonatorSnapshot;

    for (int bar = 0; bar < numBars; ++bar)
        snapshot.snapshotRigidities[bar] = (double) state.getProperty (barStiffness (bar));

    for (int spring = 0; spring < numSprings; ++spring)
    {
        snapshot.snapshotSpringPositions[2 * spring] = (double) state.getProperty (springPos1 (spring));
        snapshot.snapshotSpringPositions[2 * spring + 1] = (double) state.getProperty (springPos2 (spring));
    }

    // The normalised positions, so that writing them back puts every
    // parameter exactly where it was.
    const auto& parameters = getParameters();
    for (int i = 0; i < numSnapshotParameters; ++i)
        snapshot.snapshotParameters[i] = parameters[(int) snapshotParameter (i)]->getValue();

    for (int spring = 0; spring < numSprings; ++spring)
        snapshot.snapshotSpringSwitches[spring] = (int) state.getProperty (springOn (spring));
}

void SkarnvelAudioProcessor::restoreResonator()
{
    const StateTreeAccess access (*this);
    const HeldStateChange held (handover);
    auto& state = apvts.state;
    const auto& snapshot = resonatorSnapshot;

    for (int bar = 0; bar < numBars; ++bar)
        state.setProperty (barStiffness (bar), snapshot.snapshotRigidities[bar], nullptr);

    for (int spring = 0; spring < numSprings; ++spring)
    {
        state.setProperty (springPos1 (spring), snapshot.snapshotSpringPositions[2 * spring], nullptr);
        state.setProperty (springPos2 (spring), snapshot.snapshotSpringPositions[2 * spring + 1], nullptr);
    }

    for (int i = 0; i < numSnapshotParameters; ++i)
        access.writeParameter (snapshotParameter (i), snapshot.snapshotParameters[i]);

    for (int spring = 0; spring < numSprings; ++spring)
        state.setProperty (springOn (spring), snapshot.snapshotSpringSwitches[spring], nullptr);
}

void SkarnvelAudioProcessor::randomiseResonator (bool bar0, bool bar1, bool bar2, bool bar3, bool bar4)
{
    const StateTreeAccess access (*this);
    const bool randomiseBar[numBars] = { bar0, bar1, bar2, bar3, bar4 };

    storeResonatorSnapshot();
    const HeldStateChange held (handover);
    auto& state = apvts.state;

    // One draw per written value, strictly in this order: a locked bar draws
    // nothing, so every later value comes from an earlier place in the
    // sequence.
    for (int bar = 0; bar < numBars; ++bar)
        if (randomiseBar[bar])
            state.setProperty (barStiffness (bar), random.nextDouble() * 100.0, nullptr);

    for (int spring = 0; spring < numSprings; ++spring)
    {
        state.setProperty (springPos1 (spring), random.nextDouble(), nullptr);
        state.setProperty (springPos2 (spring), random.nextDouble(), nullptr);
    }

    for (int bar = 0; bar < numBars; ++bar)
    {
        if (! randomiseBar[bar])
            continue;

        access.writeParameter (barSustain (bar), random.nextFloat());
        access.writeParameter (barTone (bar), random.nextFloat());
        access.writeParameter (barMass (bar), random.nextFloat());
    }

    for (int spring = 0; spring < numSprings; ++spring)
        access.writeParameter (springFrequency (spring), random.nextFloat());

    for (int spring = 0; spring < numSprings; ++spring)
        access.writeParameter (springNonlinearity (spring), random.nextFloat());

    for (int spring = 0; spring < numSprings; ++spring)
        access.writeParameter (springDecay (spring), random.nextFloat());

    for (int spring = 0; spring < numSprings; ++spring)
        state.setProperty (springOn (spring), random.nextFloat() > 0.5f ? 1 : 0, nullptr);
}
