#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/SpectralPeak.h"
#include "support/ExcitationAlone.h"
#include "support/HostedRender.h"

// The pitched bar and the bowed string as a host hears them: the excitation
// alone on the outputs (bars silent, EQ, filter, gate and delay off), one
// note held (at velocity 100 unless said).
namespace
{
    struct HeldNote
    {
        int note;
        double inharmonicity; // 0..100
        double pickup;        // "stringoutpos", 55..90
        int type = 4;         // pitched bar; 3 bowed string
        double bowPosition = 70.0; // "stringpluckpos", 0..100
        int velocity = 100;
    };

    // Channel 0 from `skip` seconds after the note-on for `seconds`, at the
    // host rate.
    std::vector<double> renderHeldNote (double rate, const HeldNote& held, double seconds, double skip = 0.1)
    {
        HostedRender render;
        render.rate = rate;
        render.skip = skip;
        render.seconds = seconds;
        render.state = [&held] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", held.type);
            switchOffEffects (state);
        };
        render.parameters = [&held] (juce::AudioPluginInstance& instance)
        {
            // Driver gain 0.5 (0.25 after squaring) keeps the limiter out of it.
            hearExcitationAlone (instance, 0.5f);
            auto& parameters = instance.getParameters();
            parameters[ParameterIDs::stringinharm]->setValueNotifyingHost ((float) (held.inharmonicity / 100.0));
            parameters[ParameterIDs::stringoutpos]->setValueNotifyingHost ((float) ((held.pickup - 55.0) / 35.0));
            parameters[ParameterIDs::stringpluckpos]->setValueNotifyingHost ((float) (held.bowPosition / 100.0));
        };
        render.midi = [&held] (int blockStart, juce::MidiBuffer& midi)
        {
            if (blockStart == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, held.note, (juce::uint8) held.velocity), 0);
        };
        const auto channels = renderBuiltPlugin (render);
        return channels.empty() ? std::vector<double> {} : channels[0];
    }

    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    double rms (const std::vector<double>& signal)
    {
        double sum = 0.0;
        for (const double x : signal)
            sum += x * x;
        return std::sqrt (sum / (double) signal.size());
    }
}

TEST (StringPitch, PitchedBarSoundsOnTheNoteThroughTheBuiltBundle)
{
    // At full inharmonicity the highest bars have grids of 4 to 8 intervals,
    // where the scheme's own dispersion once left them 18 to 46 cents flat.
    // 96 kHz runs the model at 48 kHz.
    for (const double rate : { 44100.0, 96000.0 })
        for (const int note : { 72, 84 })
        {
            SCOPED_TRACE (juce::String (rate) + " note " + juce::String (note));
            const auto signal = renderHeldNote (rate, { note, 100.0, 70.0 }, 0.5);
            ASSERT_FALSE (signal.empty());
            EXPECT_LT (std::abs (testsupport::centsFrom (signal, rate, noteFrequency (note))), 1.0);
        }
}

TEST (StringPitch, PitchedBarSoundsAtTheHighestPickupThroughTheBuiltBundle)
{
    // The read-out once reached the fixed end of the smallest grids.
    for (const int note : { 78, 84 })
    {
        SCOPED_TRACE (note);
        const double atSeventy = rms (renderHeldNote (44100.0, { note, 100.0, 70.0 }, 0.1));
        const double atNinety = rms (renderHeldNote (44100.0, { note, 100.0, 90.0 }, 0.1));
        ASSERT_GT (atSeventy, 1e-4);
        EXPECT_GT (20.0 * std::log10 (atNinety / atSeventy), -15.0);
    }
}

TEST (StringPitch, BowedStringSoundsOnTheNoteThroughTheBuiltBundle)
{
    // Bowed, a stiff string's partials lock into one harmonic series whose
    // pitch lies up to twenty cents off the grid's lowest mode; each note
    // starts from a tuning measured at the default settings and the bow
    // follows its pitch from there. The first notes were 8 to 20 cents off
    // before the measured tuning; off the settings it was measured at
    // (between its inharmonicity columns, away from bow position 70) the
    // last ones were 9 to 24 cents off before the bow followed its pitch.
    // 88.2 and 96 kHz run the model at 44.1 and 48 kHz.
    struct Case
    {
        double rate;
        int note;
        double inharmonicity;
        double bowPosition;
    };
    for (const Case& c : { Case { 44100.0, 28, 0.0, 70.0 }, Case { 44100.0, 38, 0.0, 70.0 },
                           Case { 88200.0, 50, 0.0, 70.0 }, Case { 44100.0, 84, 0.0, 70.0 },
                           Case { 96000.0, 38, 0.0, 70.0 }, Case { 48000.0, 50, 0.0, 70.0 },
                           Case { 48000.0, 62, 0.0, 70.0 }, Case { 44100.0, 36, 100.0, 70.0 },
                           Case { 96000.0, 42, 100.0, 70.0 }, Case { 48000.0, 72, 100.0, 70.0 },
                           Case { 44100.0, 24, 92.5, 70.0 }, Case { 96000.0, 35, 87.5, 70.0 },
                           Case { 44100.0, 84, 0.0, 100.0 }, Case { 48000.0, 27, 0.0, 90.0 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " inharmonicity "
                      + juce::String (c.inharmonicity) + " bow position " + juce::String (c.bowPosition));
        const double window = juce::jlimit (0.25, 1.0, 64.0 / noteFrequency (c.note));
        HeldNote held { c.note, c.inharmonicity, 70.0, 3 };
        held.bowPosition = c.bowPosition;
        const auto signal = renderHeldNote (c.rate, held, window, 0.3);
        ASSERT_FALSE (signal.empty());
        EXPECT_LT (std::abs (testsupport::centsFrom (signal, c.rate, noteFrequency (c.note))), 5.0);
    }
}

TEST (StringPitch, SoftlyBowedNoteSoundsItsFundamentalThroughTheBuiltBundle)
{
    // Started softly, the bow once left these notes in a motion with two or
    // three slips a period: the octave or the twelfth sounded 20 to 150 dB
    // above the note. 88.2 kHz runs the model at 44.1 kHz.
    struct Case
    {
        double rate;
        int note;
        int velocity;
    };
    for (const Case& c : { Case { 44100.0, 84, 60 }, Case { 48000.0, 55, 50 }, Case { 88200.0, 78, 65 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " velocity "
                      + juce::String (c.velocity));
        HeldNote held { c.note, 0.0, 70.0, 3 };
        held.velocity = c.velocity;
        const auto signal = renderHeldNote (c.rate, held, 0.25, 0.3);
        ASSERT_FALSE (signal.empty());
        const int length = (int) signal.size();
        const double f = noteFrequency (c.note);
        const double fundamental = testsupport::levelAt (signal, 0, length, f, c.rate);
        double strongest = 0.0;
        for (int k = 2; k <= 6; ++k)
            strongest = std::max (strongest, testsupport::levelAt (signal, 0, length, k * f, c.rate));
        ASSERT_GT (strongest, 0.0);
        EXPECT_GT (20.0 * std::log10 (fundamental / strongest), -20.0);
    }
}
