#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/ExcitationAlone.h"
#include "support/HostedRender.h"
#include "support/SpectralPeak.h"

// The bowed string over the whole reach of its controls, as a host plays it
// through the built bundle: the bow position down to the bridge (the mod
// wheel writes it, and rests at 0), the heaviest bow (the pitch wheel pushed
// up, or an MPE note low on its Y axis or without one), and full bends and
// vibrato on notes the bow has tuned. The excitation alone on the outputs
// (bars silent, EQ, filter, gate and delay off).
namespace
{
    struct Bowed
    {
        double rate = 44100.0;
        bool mpe = false;
        double bowPosition = 70.0; // "stringpluckpos", 0..100
        double inharmonicity = 0.0;
        double sustain = 7.0;
        juce::MidiBuffer midi;
    };

    // Channel 0 from `skip` seconds for `seconds`.
    std::vector<double> renderBowed (const Bowed& bowed, double skip, double seconds)
    {
        HostedRender render;
        render.rate = bowed.rate;
        render.skip = skip;
        render.seconds = seconds;
        render.state = [&bowed] (juce::XmlElement& state)
        {
            state.setAttribute ("etype", 3);
            state.setAttribute ("mpemode", bowed.mpe ? 1 : 0);
            switchOffEffects (state);
        };
        render.parameters = [&bowed] (juce::AudioPluginInstance& instance)
        {
            // Driver gain 0.5 (0.25 after squaring) keeps the limiter out of it.
            hearExcitationAlone (instance, 0.5f);
            auto& parameters = instance.getParameters();
            parameters[ParameterIDs::stringinharm]->setValueNotifyingHost ((float) (bowed.inharmonicity / 100.0));
            parameters[ParameterIDs::stringsustain]->setValueNotifyingHost ((float) ((bowed.sustain - 1.0) / 14.0));
            parameters[ParameterIDs::stringpluckpos]->setValueNotifyingHost ((float) (bowed.bowPosition / 100.0));
        };
        render.midi = HostedRender::play (bowed.midi);
        const auto channels = renderBuiltPlugin (render);
        return channels.empty() ? std::vector<double> {} : channels[0];
    }

    int sampleAt (double rate, double seconds) { return (int) std::lround (rate * seconds); }

    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    double rmsDecibels (const std::vector<double>& signal)
    {
        double sum = 0.0;
        for (const double x : signal)
            sum += x * x;
        return 10.0 * std::log10 (sum / (double) std::max<size_t> (1, signal.size()) + 1e-30);
    }

    // Cents of the note in each stretch of `window` seconds (at least eight
    // periods) of `signal`, one after the other.
    std::vector<double> centsByWindow (const std::vector<double>& signal, double rate, int note, double window)
    {
        const double f = noteFrequency (note);
        const int length = sampleAt (rate, std::max (window, 8.0 / f));
        std::vector<double> cents;
        for (int start = 0; start + length <= (int) signal.size(); start += length)
        {
            const std::vector<double> stretch (signal.begin() + start, signal.begin() + start + length);
            cents.push_back (testsupport::centsFrom (stretch, rate, f));
        }
        return cents;
    }

    // The moment-to-moment pitch of `signal` around a note, in cents.
    std::vector<double> pitchTrack (const std::vector<double>& signal, double rate, int note)
    {
        return testsupport::centsTrack (signal, rate, noteFrequency (note));
    }

    double meanOf (const std::vector<double>& x, size_t from, size_t to)
    {
        to = std::min (to, x.size());
        return from < to ? std::accumulate (x.begin() + (long) from, x.begin() + (long) to, 0.0) / (double) (to - from)
                         : 0.0;
    }
}

TEST (BowedReach, EveryNoteSpeaksAtEveryBowPosition)
{
    // The force at rest once fell with the bow's approach to the bridge
    // below what starts the string: from bow position 0 to 10 every note
    // stayed silent (65 to 300 dB below the same note at 70), from 11 to 19
    // the notes from 33 to 41 up, and at 20 the stiff or short-lived ones;
    // on the stiffest string, with the force floored, some notes between 11
    // and 19 still stayed 25 to 29 dB below, and between 6 and 9 a stroke
    // now and then fell into a quiet, chattering motion 24 to 25 dB below.
    // The mod wheel at rest (controller 1 = 0) bows at 0. 96 kHz runs the
    // model at 48 kHz.
    struct Case
    {
        double rate;
        int note;
        int velocity;
        double bowPosition; // -1: set by controller 1 = 0 before the note
        double inharmonicity = 0.0;
        double sustain = 7.0;
    };
    const Case cases[] = {
        { 48000.0, 60, 100, -1.0 },       { 44100.0, 24, 127, 0.0 },         { 44100.0, 36, 10, 0.0 },
        { 96000.0, 72, 64, 0.0 },         { 44100.0, 84, 100, 5.0 },         { 48000.0, 45, 100, 10.0 },
        { 44100.0, 41, 40, 15.0 },        { 48000.0, 66, 127, 15.0 },        { 44100.0, 55, 100, 20.0, 100.0 },
        { 48000.0, 38, 100, 20.0, 0.0, 1.0 }, { 44100.0, 81, 70, 20.0 },
        { 44100.0, 47, 100, 13.0, 100.0 }, { 48000.0, 49, 70, 14.0, 100.0 },  { 48000.0, 56, 70, 17.0, 100.0 },
        { 48000.0, 43, 40, 8.0 },          { 44100.0, 31, 70, 9.0 },          { 48000.0, 37, 100, 6.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " velocity "
                      + juce::String (c.velocity) + " bow position " + juce::String (c.bowPosition));
        auto levelAt = [&c] (double bowPosition, bool byModWheel)
        {
            Bowed bowed;
            bowed.rate = c.rate;
            bowed.bowPosition = bowPosition;
            bowed.inharmonicity = c.inharmonicity;
            bowed.sustain = c.sustain;
            if (byModWheel)
                bowed.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 0);
            bowed.midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) c.velocity), 600);
            return rmsDecibels (renderBowed (bowed, 0.3, 0.3));
        };
        const double usual = levelAt (70.0, false);
        ASSERT_GT (usual, -60.0);
        const double nearBridge = c.bowPosition < 0.0 ? levelAt (70.0, true) : levelAt (c.bowPosition, false);
        EXPECT_GT (nearBridge - usual, -24.0);
    }
}

TEST (BowedReach, HeaviestBowKeepsTheNoteInTune)
{
    // Pushed up, the pitch wheel presses the bow harder (without MPE); an
    // MPE note presses hardest with no controller 74 or at the bottom of its
    // Y axis. There the string once slipped several times a period, the
    // bow's tuning followed those slips and walked the note up to 45 cents
    // sharp, wobbling by tens of cents. Some low notes, whose bow sat on a
    // grid point where the ripples between the bow and the bridge meet the
    // release, still drifted sharp and broke into several slips a period
    // in their first half second, most often under a bow pressed between
    // its rest and its heaviest (controller 74 at 32 to 64). On the stiffest
    // string the lowest notes, pressed there as hard as the usual string,
    // slipped a second time every few periods and hunted by up to 30 cents.
    // Heard from 0.5 to 1.5 s after the note-on in windows of 0.1 s (at
    // least eight periods): each within 5 cents.
    enum class Press
    {
        wheelUpBeforeNote,
        wheelUpWhileHeld,
        mpeWithoutY,
        mpeAtY, // controller 74 at `y` before the note
    };
    struct Case
    {
        double rate;
        int note;
        Press press;
        int y = 0;
        double inharmonicity = 0.0;
    };
    const Case cases[] = {
        { 44100.0, 28, Press::wheelUpBeforeNote }, { 48000.0, 32, Press::wheelUpBeforeNote },
        { 44100.0, 45, Press::wheelUpWhileHeld },  { 48000.0, 64, Press::wheelUpWhileHeld },
        { 44100.0, 30, Press::mpeWithoutY },       { 48000.0, 40, Press::mpeWithoutY },
        { 44100.0, 76, Press::mpeWithoutY },       { 44100.0, 36, Press::mpeAtY, 0 },
        { 48000.0, 52, Press::mpeAtY, 32 },        { 44100.0, 84, Press::mpeAtY, 127 },
        { 44100.0, 36, Press::mpeAtY, 44 },        { 48000.0, 43, Press::mpeAtY, 44 },
        { 48000.0, 48, Press::mpeAtY, 44 },        { 48000.0, 43, Press::mpeAtY, 64 },
        { 48000.0, 48, Press::mpeAtY, 32 },
        { 48000.0, 38, Press::wheelUpBeforeNote, 0, 100.0 }, { 48000.0, 38, Press::mpeAtY, 32, 100.0 },
        { 48000.0, 39, Press::mpeAtY, 44, 100.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " case " + juce::String ((int) c.press)
                      + " y " + juce::String (c.y) + " inharmonicity " + juce::String (c.inharmonicity));
        Bowed bowed;
        bowed.rate = c.rate;
        bowed.inharmonicity = c.inharmonicity;
        bowed.mpe = c.press == Press::mpeWithoutY || c.press == Press::mpeAtY;
        const int channel = bowed.mpe ? 2 : 1;
        if (c.press == Press::wheelUpBeforeNote)
            bowed.midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
        if (c.press == Press::mpeAtY)
            bowed.midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, c.y), 0);
        bowed.midi.addEvent (juce::MidiMessage::noteOn (channel, c.note, (juce::uint8) 100), 1);
        if (c.press == Press::wheelUpWhileHeld)
            bowed.midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), sampleAt (c.rate, 0.3));
        const auto signal = renderBowed (bowed, 0.5, 1.0);
        ASSERT_FALSE (signal.empty());
        for (const double cents : centsByWindow (signal, c.rate, c.note, 0.1))
            EXPECT_LT (std::abs (cents), 5.0);
    }
}

TEST (BowedReach, LowNotesHoldTheirPitchWhereverTheBowSits)
{
    // Two ways a held low note once walked off its pitch, at rest on the
    // wheel, velocity 100:
    // - where the bow sat on a grid point at which the ripples between it
    //   and the bridge meet the string's release (at the usual bow position
    //   as well as at 74, 88 or 100, depending on the note), it drifted up to
    //   9 cents sharp in its first half second, then broke into two or three
    //   slips a period, 7 to 12 cents off, before it settled: heard from 0.5
    //   to 1.5 s in windows of 0.1 s (at least eight periods);
    // - in some motions (the bow far from the bridge slipping twice a
    //   period, the lowest notes bowed near position 20) the slips keep the
    //   note's period while its fundamental runs several cents off, and the
    //   bow, retuning by the slips alone, walked it further off: note 31 at
    //   bow position 100 held +5.4 cents from 0.4 to 1.4 s, notes 24 and 26
    //   at 22.5 +5.3 and +6.0 from 0.3 to 1.0 s (all at 48 kHz), each heard
    //   as one stretch.
    // Each within 5 cents.
    struct Case
    {
        double rate;
        int note;
        double bowPosition;
        double from = 0.5;
        double to = 1.5;
        double window = 0.1; // 0: the whole stretch as one
    };
    const Case cases[] = {
        { 44100.0, 43, 70.0 },
        { 48000.0, 43, 70.0 },
        { 44100.0, 32, 74.0 },
        { 44100.0, 46, 88.0 },
        { 44100.0, 28, 100.0 },
        { 48000.0, 31, 100.0 },
        { 48000.0, 31, 100.0, 0.4, 1.4, 0.0 },
        { 48000.0, 24, 22.5, 0.3, 1.0, 0.0 },
        { 48000.0, 26, 22.5, 0.3, 1.0, 0.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " bow position "
                      + juce::String (c.bowPosition) + " window " + juce::String (c.window));
        Bowed bowed;
        bowed.rate = c.rate;
        bowed.bowPosition = c.bowPosition;
        bowed.midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100), 1);
        const auto signal = renderBowed (bowed, c.from, c.to - c.from);
        ASSERT_FALSE (signal.empty());
        const auto cents = c.window > 0.0 ? centsByWindow (signal, c.rate, c.note, c.window)
                                          : std::vector<double> { testsupport::centsFrom (signal, c.rate,
                                                                                          noteFrequency (c.note)) };
        for (const double heard : cents)
            EXPECT_LT (std::abs (heard), 5.0);
    }
}

TEST (BowedReach, BendsAndVibratoReachTheirRangeAndComeBackAtOnce)
{
    // Where the bow had tuned its grid up, it had spent the headroom the
    // grid was sized with: a full vibrato lost its top (-41 to +24 cents on
    // note 35 at inharmonicity 87.5, its centre 9 cents flat), and a bend
    // held against that ceiling left the bow's tuning raised, so the note
    // hung sharp for 150 to 200 ms after the bend came back. The full MPE
    // bend up is 41 cents (the grid holds no more); the wheel pulled down
    // lowers a bowed note without MPE by a tenth of the way to two
    // semitones below (19 cents) and eases the bow. Released at once from a
    // full bend down, or from the wheel pulled down, low notes came back
    // with their motion still that of the bent note, and swung 7 to 12 cents
    // for 100 ms. On the stiffest string the lowest notes, bowed as hard as
    // the usual string, slipped a second time every few periods once bent or
    // released, and swung 8 to 20 cents for the rest of the note.
    enum class Move
    {
        vibrato,    // controller 21 = 127 from 0.4 s
        mpeBend,    // from 1.0 s to 1.8 s, controller 74 = 64
        wheelBend,  // from 1.0 s to 1.8 s
    };
    struct Case
    {
        double rate;
        int note;
        Move move;
        int bend = 8192;     // the 14-bit bend while it is held
        double bent = 0.0;   // cents the bend takes the note to
        double bowPosition = 70.0;
        double inharmonicity = 0.0;
    };
    const double fullMpeUp = 1200.0 * std::log2 (1.024);
    const double wheelDown = 1200.0 * std::log2 (1.0 - 0.1 * (1.0 - std::pow (2.0, -2.0 / 12.0)));
    // 205 steps of the 14-bit bend down, times 24 for MPE: 0.6 of the way
    // to two semitones below.
    const double mpeDown = 1200.0 * std::log2 (1.0 - 205.0 * 24.0 / 8192.0 * (1.0 - std::pow (2.0, -2.0 / 12.0)));
    const Case cases[] = {
        { 48000.0, 35, Move::vibrato, 8192, 0.0, 70.0, 87.5 },
        { 44100.0, 31, Move::vibrato, 8192, 0.0, 100.0 },
        { 44100.0, 60, Move::vibrato, 8192, 0.0, 20.0 },
        { 44100.0, 30, Move::mpeBend, 8533, fullMpeUp, 85.0 },
        { 48000.0, 47, Move::mpeBend, 16383, fullMpeUp, 30.0, 62.5 },
        { 44100.0, 40, Move::mpeBend, 8192 - 205, mpeDown, 70.0 },
        { 48000.0, 62, Move::mpeBend, 0, -200.0, 20.0 },
        { 48000.0, 34, Move::mpeBend, 0, -200.0, 70.0 },
        { 48000.0, 33, Move::wheelBend, 0, wheelDown, 90.0 },
        { 44100.0, 30, Move::wheelBend, 0, wheelDown, 70.0 },
        { 48000.0, 27, Move::mpeBend, 8533, fullMpeUp, 70.0, 100.0 },
        { 48000.0, 29, Move::mpeBend, 0, -200.0, 70.0, 100.0 },
        { 48000.0, 34, Move::wheelBend, 0, wheelDown, 70.0, 100.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " note " + juce::String (c.note) + " move " + juce::String ((int) c.move)
                      + " bow position " + juce::String (c.bowPosition) + " inharmonicity "
                      + juce::String (c.inharmonicity));
        Bowed bowed;
        bowed.rate = c.rate;
        bowed.mpe = c.move == Move::mpeBend;
        bowed.bowPosition = c.bowPosition;
        bowed.inharmonicity = c.inharmonicity;
        const int channel = bowed.mpe ? 2 : 1;
        if (bowed.mpe)
            bowed.midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, 64), 0);
        bowed.midi.addEvent (juce::MidiMessage::noteOn (channel, c.note, (juce::uint8) 100), 1);
        if (c.move == Move::vibrato)
            bowed.midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), sampleAt (c.rate, 0.4));
        else
        {
            bowed.midi.addEvent (juce::MidiMessage::pitchWheel (channel, c.bend), sampleAt (c.rate, 1.0));
            bowed.midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), sampleAt (c.rate, 1.8));
        }
        const double from = 0.6;
        const auto signal = renderBowed (bowed, from, 1.6);
        ASSERT_FALSE (signal.empty());
        const auto cents = pitchTrack (signal, c.rate, c.note);
        auto at = [&c, from] (double seconds) { return (size_t) std::max (0, sampleAt (c.rate, seconds - from)); };

        if (c.move == Move::vibrato)
        {
            // The full depth swings 2.4 % (41 cents) either way; the track
            // smooths the peaks by about a cent.
            const auto [low, high] = std::minmax_element (cents.begin() + (long) at (0.8), cents.end());
            EXPECT_GT (*high, 36.0);
            EXPECT_LT (*low, -36.0);
            EXPECT_LT (std::abs (0.5 * (*high + *low)), 5.0);
            continue;
        }
        // Held: on the bend's target; after it comes back, on the note from
        // 40 ms on (the track's own delay is about three periods).
        EXPECT_NEAR (meanOf (cents, at (0.8), at (1.0)), 0.0, 5.0);
        EXPECT_NEAR (meanOf (cents, at (1.3), at (1.8)), c.bent, 5.0);
        const size_t back = at (1.8) + (size_t) sampleAt (c.rate, 0.04 + 3.0 / noteFrequency (c.note));
        for (size_t n = back; n < at (2.2); n += (size_t) sampleAt (c.rate, 0.01))
            EXPECT_LT (std::abs (cents[n]), 5.0) << "at " << from + (double) n / c.rate << " s";
    }
}
