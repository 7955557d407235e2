/*
 * Routes notes, strike rate and hardness to the strikers and sums their forces per bar, one model
 * sample per process call. A note maps straight to its striker; with MPE, strikeChannels also ties
 * a channel to its held note, so that setHardness can find it. Call setRate after prepare, which
 * puts the rate back to 1 Hz.
 */
#include "engine/voices/StrikerBank.h"

StrikerBank::StrikerBank()
{
    for (auto& channel : strikeChannels)
        channel = -1;
}

void StrikerBank::prepare (bool is44k)
{
    const double sampleRate = is44k ? 44100.0 : 48000.0;
    for (auto& striker : strikers)
        striker.prepare (sampleRate);
    reset();
    rate = 1.0;
}

void StrikerBank::reset()
{
    for (int k = 0; k < numStrikers; ++k)
    {
        strikers[k].stop();
        strikeChannels[k] = -1;
    }
}

void StrikerBank::setRate (double newRate)
{
    // Written negated so that NaN also becomes the minimum. At 48 kHz the maximum gives
    // floor(48000 / 55) = 872 samples a cycle.
    if (! (newRate >= minimumRate))
        newRate = minimumRate;
    if (newRate > maximumRate)
        newRate = maximumRate;
    rate = newRate;
    for (auto& striker : strikers)
        striker.setRate (rate);
}

void StrikerBank::noteOn (int midiNote, int channel, double hardness)
{
    if (midiNote < lowestNote || midiNote > highestNote)
        return;
    const int k = midiNote - lowestNote;
    strikers[k].strike (hardness);
    if (mpe)
        strikeChannels[k] = channel;
}

void StrikerBank::noteOff (int midiNote)
{
    if (midiNote < lowestNote || midiNote > highestNote)
        return;
    const int k = midiNote - lowestNote;
    strikers[k].release();
    // Cleared at once, though the striker may still be finishing its cycle: later hardness on this
    // channel no longer reaches it.
    if (mpe)
        strikeChannels[k] = -1;
}

void StrikerBank::releaseAll()
{
    for (int k = 0; k < numStrikers; ++k)
    {
        strikers[k].release();
        strikeChannels[k] = -1;
    }
}

void StrikerBank::setHardness (double value, int channel)
{
    // Clamped here because the writes below bypass the clamp in Striker::strike; NaN becomes 0.
    if (! (value >= 0.0))
        value = 0.0;
    if (value > 1.0)
        value = 1.0;

    // The new hardness takes effect at each striker's next strike.
    if (! mpe)
    {
        for (auto& striker : strikers)
            if (striker.active)
                striker.hardness = value;
        return;
    }

    if (channel < 0)
        return;
    for (int k = 0; k < numStrikers; ++k)
    {
        if (strikeChannels[k] == channel)
        {
            strikers[k].hardness = value;
            return;
        }
    }
}

double StrikerBank::groupForce (int group)
{
    double force = 0.0;
    Striker* const first = strikers + group * strikersPerGroup;
    // Each call advances the running strikers by one sample, so sum a group only once per model
    // sample.
    for (int k = 0; k < strikersPerGroup; ++k)
        force += first[k].nextSample();
    return force;
}

void StrikerBank::process (double& g0, double& g1, double& g2, double& g3, double& g4)
{
    g0 = groupForce (0);
    g1 = groupForce (1);
    g2 = groupForce (2);
    g3 = groupForce (3);
    g4 = groupForce (4);
}
