#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/ExcitationAlone.h"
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
    double bowedLevel (int note, Wheel wheel, int wheelValue, double rate)
    {
        HostedRender render;
        render.rate = rate;
        render.skip = 0.7;
        render.seconds = 0.25;
        render.state = [] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", 3);
            switchOffEffects (state);
        };
        render.parameters = [] (juce::AudioPluginInstance& instance) { hearExcitationAlone (instance, 0.5f); };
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
    // the bow's still push. Held fully up before the note, some notes
    // started in a quieter motion of the string, 5 to 7 dB down (here 28 at
    // 44.1 kHz and 55 at 48 kHz; 33 came within 1 dB of the limit).
    struct Case
    {
        Wheel wheel;
        int value;
    };
    const Case cases[] = { { Wheel::movedWhileHeld, 0 }, { Wheel::movedWhileHeld, 16383 },
                           { Wheel::heldBeforeNote, 0 }, { Wheel::heldBeforeNote, 16383 } };
    struct Note
    {
        int note;
        double rate;
    };
    for (const Note n : { Note { 28, 44100.0 }, Note { 33, 44100.0 }, Note { 36, 44100.0 }, Note { 55, 48000.0 },
                          Note { 60, 44100.0 }, Note { 84, 44100.0 } })
    {
        const double atRest = bowedLevel (n.note, Wheel::atRest, 8192, n.rate);
        ASSERT_GT (atRest, 1e-3) << "note " << n.note;
        for (const Case& c : cases)
        {
            const double decibels = 20.0 * std::log10 (bowedLevel (n.note, c.wheel, c.value, n.rate) / atRest);
            EXPECT_LT (std::abs (decibels), 6.0) << "note " << n.note << " at " << n.rate << " wheel " << c.value
                                                 << (c.wheel == Wheel::heldBeforeNote ? " before the note" : "");
        }
    }
}
