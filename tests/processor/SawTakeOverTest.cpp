#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/ExcitationAlone.h"
#include "support/HostedRender.h"

// The poly sawtooth with all seven voices sounding: an eighth note takes over
// the voice of the highest one (a semitone below it), at another velocity.
// The excitation alone reaches channel 0 (bars silent, EQ off), so a step in
// the taken voice's level is a step at the output.
namespace
{
    struct TakeOver
    {
        int highestHeld;  // the seven held notes end here
        int heldVelocity;
        int newVelocity;
        int atMs;         // the moment decides the wave's phase at the step
    };

    // Largest change from one sample to the next in [from, to).
    double largestStep (const std::vector<double>& x, int from, int to)
    {
        double largest = 0.0;
        for (int i = from; i < to; ++i)
            largest = std::max (largest, std::abs (x[(size_t) i] - x[(size_t) i - 1]));
        return largest;
    }
}

TEST (SawTakeOver, TakenVoiceRampsToItsNewLevelThroughTheBuiltBundle)
{
    const TakeOver cases[] = {
        { 30, 13, 127, 300 }, { 30, 13, 127, 313 }, { 36, 13, 127, 300 }, { 36, 13, 127, 313 }, { 36, 127, 13, 313 },
    };

    for (const double rate : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rate) + " up to " + juce::String (c.highestHeld) + " at " + juce::String (c.atMs)
                          + " ms, velocity " + juce::String (c.heldVelocity) + " to " + juce::String (c.newVelocity));
            juce::MidiBuffer midi;
            for (int note = c.highestHeld - 6; note <= c.highestHeld; ++note)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) c.heldVelocity), 0);
            const int at = (int) (rate * c.atMs / 1000.0);
            midi.addEvent (juce::MidiMessage::noteOn (1, c.highestHeld + 1, (juce::uint8) c.newVelocity), at);

            HostedRender render;
            render.rate = rate;
            render.state = [] (juce::XmlElement& state)
            {
                state.setAttribute ("etype", 1);
                state.setAttribute ("polyon", 1);
                state.setAttribute ("eqon", 0);
            };
            render.parameters = [] (juce::AudioPluginInstance& instance) { hearExcitationAlone (instance, 1.0f); };
            render.midi = HostedRender::play (midi);
            render.skip = 0.0;
            render.seconds = c.atMs / 1000.0 + 0.4;
            const auto output = renderBuiltPlugin (render);
            ASSERT_FALSE (output.empty());
            const auto& x = output[0];

            // The ten milliseconds from the take-over hold no change larger
            // than the chord's own, once the new note is in.
            const double atTakeOver = largestStep (x, at, at + (int) (rate * 0.01));
            const double afterwards = largestStep (x, at + (int) (rate * 0.05), (int) x.size());
            ASSERT_GT (afterwards, 0.001);
            EXPECT_LT (atTakeOver, afterwards) << atTakeOver / afterwards << " times";
        }
}
