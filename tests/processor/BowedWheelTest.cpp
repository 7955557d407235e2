#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/HostedRender.h"

// Without MPE the pitch wheel drives a bowed note's bow (and pulled down,
// lowers its pitch a little). Heard through the built bundle: the excitation
// alone on the outputs (bars silent, EQ, filter, gate and delay off).
namespace
{
    enum class Wheel
    {
        atRest,
        movedWhileHeld, // 0.3 s after the note-on
        heldBeforeNote,
    };

    // RMS of channel 0 from 0.7 to 0.95 s after the note-on.
    double bowedLevel (int note, Wheel wheel, int wheelValue)
    {
        constexpr double rate = 44100.0;
        HostedRender render;
        render.rate = rate;
        render.skip = 0.7;
        render.seconds = 0.25;
        render.state = [] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", 3);
            state.setAttribute ("eqon", 0);
            state.setAttribute ("vcfon", 0);
            state.setAttribute ("gdon", 0);
        };
        render.parameters = [] (juce::AudioPluginInstance& instance)
        {
            auto& parameters = instance.getParameters();
            for (int bar = 0; bar < ParameterIDs::numBars; ++bar)
                parameters[ParameterIDs::barGain (bar)]->setValueNotifyingHost (0.0f);
            parameters[ParameterIDs::drivergain1]->setValueNotifyingHost (0.5f);
        };
        const int wheelBlock = (int) (rate * 0.3) / 512 * 512;
        render.midi = [=] (int blockStart, juce::MidiBuffer& midi)
        {
            if (blockStart == 0 && wheel == Wheel::heldBeforeNote)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, wheelValue), 0);
            if (blockStart == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 1);
            if (blockStart == wheelBlock && wheel == Wheel::movedWhileHeld)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, wheelValue), 0);
        };
        const auto channels = renderBuiltPlugin (render);
        if (channels.empty())
            return 0.0;
        double sum = 0.0;
        for (const double x : channels[0])
            sum += x * x;
        return std::sqrt (sum / (double) channels[0].size());
    }
}

TEST (BowedWheel, BowedNoteKeepsSoundingThroughTheWheelRange)
{
    // Pulled fully down, the wheel once eased the bow below what keeps a
    // string's stick-slip motion going: the note fell 40 dB and more, to
    // the bow's still push.
    struct Case
    {
        Wheel wheel;
        int value;
    };
    const Case cases[] = { { Wheel::movedWhileHeld, 0 }, { Wheel::movedWhileHeld, 16383 },
                           { Wheel::heldBeforeNote, 0 } };
    for (const int note : { 36, 60, 84 })
    {
        const double atRest = bowedLevel (note, Wheel::atRest, 8192);
        ASSERT_GT (atRest, 1e-3) << "note " << note;
        for (const Case& c : cases)
        {
            const double decibels = 20.0 * std::log10 (bowedLevel (note, c.wheel, c.value) / atRest);
            EXPECT_LT (std::abs (decibels), 6.0) << "note " << note << " wheel " << c.value
                                                 << (c.wheel == Wheel::heldBeforeNote ? " before the note" : "");
        }
    }
}
