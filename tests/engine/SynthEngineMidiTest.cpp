/*
 * Feeds MIDI bytes and notes to a synth engine through SynthEngineFixture and checks the state
 * they leave behind: held notes, pitch bend, parameter writes, striker hardness, envelopes and
 * vibrato depth. Each case builds its own fixture, with state slots such as the sound type and MPE
 * mode set at construction, so nothing carries over between cases. Parameter changes are observed
 * through the fixture's list of writes, other effects by reading engine members directly. Several
 * tests set an envelope level by hand, because no audio frames are rendered between the note-on
 * and the note-off.
 */
#include <vector>

#include <gtest/gtest.h>

#include "support/SynthEngineFixture.h"

namespace
{
    using P = InstrumentParameters::Param;
}

// Notes 24 to 84 are accepted, both ends included: 23 and 85 must leave the engine silent with
// nothing held, while 24 and 84 each count as one held note.
TEST (SynthEngineMidi, NoteRangeAndVelocityZero)
{
    struct Case { int note; int held; };
    for (const auto c : { Case { 23, 0 }, Case { 24, 1 }, Case { 60, 1 }, Case { 84, 1 }, Case { 85, 0 }, Case { 127, 0 } })
    {
        SCOPED_TRACE (c.note);
        SynthEngineFixture fixture;
        const auto& engine = fixture.engine;
        fixture.noteOn (c.note, 100);
        EXPECT_EQ (engine.heldNotes(), c.held);
        EXPECT_EQ (engine.isSoundActive(), c.held == 1);
        // An accepted note lifts the silence envelope to 0.1 at once, before any frame is
        // rendered; a rejected one leaves it at 0.
        EXPECT_FLOAT_EQ (engine.silenceEnvelope(), c.held == 1 ? 0.1f : 0.0f);

        // A note-on with velocity 0 is a note-off; a note-off out of range
        // leaves the count alone.
        fixture.noteOn (c.note, 0);
        EXPECT_EQ (engine.heldNotes(), 0);
        // For an accepted note this is a second release of the same key, so it also shows that the
        // count does not drop below 0.
        fixture.noteOff (c.note);
        EXPECT_EQ (engine.heldNotes(), 0);
    }
}

// The two halves of the bend range scale differently so that both ends reach exactly 1: 4096 gives
// (4096 - 8192) / 8192 = -0.5, while 12287 gives (12287 - 8192) / 8191. MPE mode multiplies the
// result by 24, so 4096 then reads -12.
TEST (SynthEngineMidi, PitchBendValues)
{
    struct Case { int value; double bend; };
    for (const bool mpe : { false, true })
        for (const auto c : { Case { 0, -1.0 }, Case { 8192, 0.0 }, Case { 16383, 1.0 }, Case { 4096, -0.5 }, Case { 12287, 4095.0 / 8191.0 } })
        {
            SCOPED_TRACE (c.value);
            SynthEngineFixture fixture { { StateSlot::mpemode, mpe ? 1.0 : 0.0 } };
            // The 14-bit value travels as two 7-bit bytes, low part first: 12287 is sent as 127
            // and 95, since 95 x 128 + 127 = 12287.
            fixture.send ({ 0xE2, c.value & 0x7F, c.value >> 7 });
            EXPECT_DOUBLE_EQ (fixture.engine.pitchBend(), c.bend * (mpe ? 24.0 : 1.0));
        }
}

TEST (SynthEngineMidi, ControllersWriteParameters)
{
    struct Case { int controller; P parameter; };
    const Case cases[] = {
        { 22, P::strikerate }, { 23, P::stiffness }, { 24, P::nonlinear }, { 25, P::drivergain1 },
        { 26, P::drivergain2 }, { 27, P::drivergain3 }, { 28, P::drivergain4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.controller);
        SynthEngineFixture fixture;
        // The pairs are spelled out as std::pair because a range-for cannot deduce a type from
        // nested bare braces. The differing channels show that these controllers work on more than
        // one channel.
        for (const auto& [channel, value] : { std::pair { 1, 127 }, std::pair { 5, 0 }, std::pair { 5, 64 } })
        {
            // Emptied before every message, so that the size check below counts the writes of this
            // message alone.
            fixture.writes.clear();
            fixture.controller (c.controller, value, channel);
            ASSERT_EQ (fixture.writes.size(), 1u);
            EXPECT_EQ (fixture.writes[0].parameter, c.parameter);
            EXPECT_FLOAT_EQ (fixture.writes[0].normalisedValue, (float) value / 127.0f);
        }
    }
}

// The wheel's target depends on the sound type and the filter switches. With the filter and its
// wheel switch on, the cutoff takes priority, except for type 5; otherwise the type decides, and
// MPE leaves types 1 and 2 without a target.
TEST (SynthEngineMidi, ModulationWheelMapping)
{
    struct Case
    {
        const char* name;
        int etype, mpe, vcf, wah, modwheel;
        P target;        // numParameters: no parameter is written
        float expected;  // normalised, for u = 100/127
    };
    // With the wah on, u = 0.7874 is squeezed into a narrower span: 0.4 x 0.7874 + 0.12 = 0.435.
    const float u = (float) (100.0 / 127.0);
    const Case cases[] = {
        { "wheel drives the cutoff", 4, 0, 1, 0, 1, P::cutoff, u },
        { "wheel drives the wah cutoff", 2, 0, 1, 1, 1, P::cutoff, 0.4f * u + 0.12f },
        { "vcf off falls through to the sawtooth tone", 1, 0, 0, 0, 1, P::sawtone, u },
        { "strikers never take the cutoff", 5, 0, 1, 0, 1, P::numParameters, 0.0f },
        { "string pluck position", 3, 0, 0, 0, 0, P::stringpluckpos, u },
        { "bowed string with MPE", 3, 1, 0, 0, 0, P::stringpluckpos, u },
        { "plucked with MPE does nothing", 2, 1, 0, 0, 0, P::numParameters, 0.0f },
        { "sawtooth with MPE does nothing", 1, 1, 0, 0, 0, P::numParameters, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SynthEngineFixture fixture { { StateSlot::etype, c.etype }, { StateSlot::mpemode, c.mpe }, { StateSlot::vcfon, c.vcf },
                                     { StateSlot::wahon, c.wah }, { StateSlot::filtmodwheelon, c.modwheel } };
        fixture.controller (1, 100);

        if (c.target == P::numParameters)
        {
            EXPECT_TRUE (fixture.writes.empty());
            continue;
        }

        // An ASSERT rather than an EXPECT, since the lines after it index the first write and must
        // not run on an empty list.
        ASSERT_EQ (fixture.writes.size(), 1u);
        EXPECT_EQ (fixture.writes[0].parameter, c.target);
        EXPECT_FLOAT_EQ (fixture.writes[0].normalisedValue, c.expected);
    }
}

TEST (SynthEngineMidi, StrikerHardnessFromWheelAndTimbre)
{
    {
        SynthEngineFixture fixture { { StateSlot::etype, 5 } };
        fixture.noteOn (40, 127);
        fixture.controller (1, 0);
        // Striker index is the note minus 36, so note 40 is striker 4. Wheel value 0 sets its
        // hardness to 0 even though the note was struck at velocity 127.
        EXPECT_DOUBLE_EQ (fixture.engine.strikers.strikers[4].hardness, 0.0);
    }
    {
        // MPE: a note-on's hardness is 1 - the channel's last controller 74.
        SynthEngineFixture fixture { { StateSlot::etype, 5 }, { StateSlot::mpemode, 1 } };
        fixture.noteOn (36, 10, 2);
        // Channel 2 has had no controller 74 yet, so its value counts as 0 and the hardness is 1 -
        // 0 = 1.
        EXPECT_DOUBLE_EQ (fixture.engine.strikers.strikers[0].hardness, 1.0);
        fixture.controller (74, 127, 3);
        EXPECT_DOUBLE_EQ (fixture.engine.channelControlValue (3), 1.0);
        fixture.noteOn (37, 10, 3);
        EXPECT_DOUBLE_EQ (fixture.engine.strikers.strikers[1].hardness, 0.0);
    }
}

TEST (SynthEngineMidi, MonoSawtoothSoundsUntilTheLastKey)
{
    SynthEngineFixture fixture { { StateSlot::etype, 1 } };
    auto& voice = fixture.engine.sawVoices.voices[0];
    fixture.noteOn (57, 100);
    fixture.noteOn (59, 100);
    fixture.noteOff (57);
    EXPECT_TRUE (voice.active);
    // Letting go of 57 while 59 is still down must not start the release; only the last key up
    // does.
    EXPECT_FALSE (voice.envelope.releasing);
    voice.envelope.level = 0.5;  // no frame has run the attack yet
    fixture.noteOff (59);
    EXPECT_TRUE (voice.envelope.releasing);
    EXPECT_EQ (fixture.engine.heldNotes(), 0);
}

TEST (SynthEngineMidi, FilterEnvelopeRestartsPerNoteAndReleasesOnTheLast)
{
    SynthEngineFixture fixture { { StateSlot::vcfon, 1 } };
    auto& envelope = fixture.engine.vcf.envelope;
    fixture.noteOn (60, 100);
    EXPECT_TRUE (envelope.attacking);
    fixture.noteOn (64, 100);
    fixture.noteOff (60);
    EXPECT_FALSE (envelope.releasing);
    envelope.level = 0.5;  // so that the release has something to release
    fixture.noteOff (64);
    EXPECT_TRUE (envelope.releasing);
}

TEST (SynthEngineMidi, PanicClearsTheHeldNotesAndTheFilterEnvelope)
{
    for (const int controller : { 123, 120 })
    {
        SCOPED_TRACE (controller);
        SynthEngineFixture fixture { { StateSlot::etype, 2 }, { StateSlot::vcfon, 1 } };
        const auto& engine = fixture.engine;
        auto& envelope = fixture.engine.vcf.envelope;
        fixture.noteOn (60, 100);
        fixture.noteOn (64, 100);
        fixture.render (256);
        // Guards the check for controller 120 below: if the envelope had never risen, finding it
        // at 0 would prove nothing.
        ASSERT_GT (envelope.level, 0.0);

        fixture.controller (controller, 0, 5);
        EXPECT_EQ (engine.heldNotes(), 0);
        // Controller 120 must silence the voices at once, whereas 123 only releases them, so a
        // voice may still be active as long as it is marked released.
        for (const auto& voice : engine.stringVoices.voices)
            EXPECT_TRUE (controller == 120 ? ! voice.active : (! voice.active || voice.released));
        if (controller == 123)
            EXPECT_TRUE (envelope.releasing);
        else
            EXPECT_EQ (envelope.level, 0.0);

        // The count starts over: a stale note-off changes nothing, and the
        // next note's own note-off releases the envelope again.
        fixture.noteOff (60);
        EXPECT_EQ (engine.heldNotes(), 0);
        fixture.noteOn (67, 100);
        EXPECT_EQ (engine.heldNotes(), 1);
        envelope.level = 0.5;
        fixture.noteOff (67);
        EXPECT_EQ (engine.heldNotes(), 0);
        EXPECT_TRUE (envelope.releasing);
    }
}

TEST (SynthEngineMidi, PressureAndVibratoControllers)
{
    {
        SynthEngineFixture fixture { { StateSlot::etype, 2 } };
        auto& voices = fixture.engine.stringVoices;
        fixture.noteOn (60, 100);
        fixture.send ({ 0xD0, 127 });
        EXPECT_DOUBLE_EQ (voices.voices[voices.lastVoice].vibratoDepth, 1.0);
        // Controller 21 drives the same depth as channel pressure, so its 0 replaces the 1.0 that
        // the pressure just set.
        fixture.controller (21, 0);
        EXPECT_DOUBLE_EQ (voices.voices[voices.lastVoice].vibratoDepth, 0.0);
    }
    {
        // With MPE channel pressure and controller 21 are ignored.
        SynthEngineFixture fixture { { StateSlot::etype, 2 }, { StateSlot::mpemode, 1 } };
        fixture.noteOn (60, 100, 2);
        fixture.send ({ 0xD1, 127 });
        fixture.controller (21, 127, 2);
        EXPECT_DOUBLE_EQ (fixture.engine.stringVoices.voices[0].vibratoDepth, 0.0);
    }
}

TEST (SynthEngineMidi, ControllerRandomiseNeedsAValue)
{
    SynthEngineFixture fixture;
    fixture.controller (104, 0);
    EXPECT_EQ (fixture.randomiseRequests, 0);
    fixture.controller (104, 1);
    EXPECT_EQ (fixture.randomiseRequests, 1);
    // The randomise request is counted by the fixture on its own; the controller itself writes no
    // parameter.
    EXPECT_TRUE (fixture.writes.empty());
}

TEST (SynthEngineMidi, MalformedMessagesAreIgnored)
{
    // Covers empty and truncated messages, data bytes with the top bit set (0xBC is 60 + 128),
    // data with no status byte ahead of it, and system messages.
    const std::vector<std::vector<std::uint8_t>> messages = {
        {}, { 0x90 }, { 0x90, 60 }, { 0xB0, 25 }, { 0xE0, 0 }, { 0xD0 },
        { 0x90, 0xBC, 100 }, { 0x90, 60, 0xE4 },  // a data byte with its top bit set
        { 0x3C, 100 }, { 0xF8 }, { 0xF0, 0x7E, 0xF7 },
    };

    for (const auto& bytes : messages)
    {
        // An empty message has no first byte to read, so it is traced as -1.
        SCOPED_TRACE (bytes.empty() ? -1 : (int) bytes[0]);
        SynthEngineFixture fixture;
        fixture.engine.handleMidiEvent (MidiEvent::fromBytes (bytes.data(), (int) bytes.size()));
        EXPECT_EQ (fixture.engine.heldNotes(), 0);
        EXPECT_FALSE (fixture.engine.isSoundActive());
        EXPECT_DOUBLE_EQ (fixture.engine.pitchBend(), 0.0);
        EXPECT_TRUE (fixture.writes.empty());
    }

    // A message longer than its three bytes is read from the three.
    SynthEngineFixture fixture;
    const std::uint8_t longNote[] = { 0x90, 60, 100, 0x12, 0x34 };
    fixture.engine.handleMidiEvent (MidiEvent::fromBytes (longNote, 5));
    EXPECT_EQ (fixture.engine.heldNotes(), 1);
}
