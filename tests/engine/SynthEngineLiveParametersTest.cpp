/*
 * Tests how a synthesizer engine takes over its parameters, the host tempo and MIDI controllers.
 * Values reach it by three routes: configureModel rebuilds and sets them at once,
 * updateLiveParameters brings in later edits and the tempo, and tickParameterSmoothers moves
 * smoothed values step by step. State slots choose the excitation type and switch sections on, and
 * they decide which of the values are used. The tests write a parameter or slot first, then run
 * one of these routes, and read the engine's members directly.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "engine/SmootherTable.h"
#include "support/SynthEngineFixture.h"

namespace
{
    using P = InstrumentParameters::Param;

    // Undoes the scaling of the increment: it is the part of a period passed in one step of dt,
    // divided by dt, which gives cycles per second.
    double rateOf (const SineLFO& lfo) { return lfo.increment / (lfo.period * lfo.dt); }
}

TEST (SynthEngineLiveParameters, StrikeRateFollowsTheHostTempo)
{
    // The synced rate is the tempo divided by 120 and is at least 1. The replacement tempo of 100
    // bpm gives 0.83 and is raised as well. At 1000 bpm the limit matters most, as the plain
    // division would give 8.33.
    struct Case { std::optional<double> bpm; double rate; };
    const Case cases[] = {
        { 180.0, 1.5 }, { 240.0, 2.0 }, { 90.0, 1.0 },  // 0.75 raised to 1
        { 30.0, 1.0 },                                  // below 40: 100 bpm
        { 1000.0, 1.0 },                                // above 999: 100 bpm
        { std::nullopt, 1.0 },
    };

    for (const auto& c : cases)
    {
        SynthEngineFixture fixture { { StateSlot::etype, 5 }, { StateSlot::strikehostsync, 1 } };
        fixture.engine.updateLiveParameters (c.bpm);
        EXPECT_DOUBLE_EQ (fixture.engine.strikers.rate, c.rate) << c.bpm.value_or (-1.0);
    }

    // Without host sync the parameter sets the rate.
    SynthEngineFixture fixture { { StateSlot::etype, 5 } };
    fixture.set (P::strikerate, 12.5f);
    fixture.engine.updateLiveParameters (180.0);
    // With sync on, the same 180 bpm would have given 1.5, so this also shows that the tempo is
    // ignored.
    EXPECT_NEAR (fixture.engine.strikers.rate, 12.5, 0.01);
}

TEST (SynthEngineLiveParameters, GateLfoRates)
{
    {
        SynthEngineFixture fixture { { StateSlot::gdon, 1 }, { StateSlot::gdtype, 2 }, { StateSlot::hostsyncon, 1 } };
        fixture.set (P::gatelfo1host, 2.0f);
        fixture.set (P::gatelfo2, 0.5f);
        fixture.set (P::gatethreshold, 0.3f);
        fixture.engine.updateLiveParameters (120.0);
        EXPECT_NEAR (rateOf (fixture.engine.gateLfo1), 2.0, 1e-6);
        // The second LFO's parameter is a multiple of the first one's rate, not a rate: 0.5 x 2.0
        // = 1.0 here, and 2.0 x 4.0 = 8.0 in the block below.
        EXPECT_NEAR (rateOf (fixture.engine.gateLfo2), 1.0, 1e-6);
        EXPECT_NEAR (fixture.engine.gateEnvelope.threshold, 0.3, 1e-6);
    }
    {
        // Without hostsyncon the first rate comes from gatelfo1 instead of gatelfo1host.
        SynthEngineFixture fixture { { StateSlot::gdon, 1 }, { StateSlot::gdtype, 2 } };
        fixture.set (P::gatelfo1, 4.0f);
        fixture.set (P::gatelfo2, 2.0f);
        fixture.engine.updateLiveParameters (120.0);
        EXPECT_NEAR (rateOf (fixture.engine.gateLfo1), 4.0, 1e-5);
        EXPECT_NEAR (rateOf (fixture.engine.gateLfo2), 8.0, 1e-5);
    }
}

TEST (SynthEngineLiveParameters, DelayTempoUnderHostSync)
{
    SynthEngineFixture fixture { { StateSlot::gdon, 1 }, { StateSlot::gdtype, 1 }, { StateSlot::hostsyncon, 1 } };
    auto& engine = fixture.engine;
    // A reference, so the later checks read the smoother's current value.
    const auto& smoother = engine.parameterSmoothers()[SmootherTable::delayBpm];
    fixture.set (P::delaybpm, 70.0f);
    engine.updateLiveParameters (150.0);
    EXPECT_DOUBLE_EQ (engine.tempoDelay.bpm, 150.0);
    // The host tempo is put into the smoother too, so that it starts from 150 and not from the
    // parameter's 70 when sync is switched off.
    EXPECT_FLOAT_EQ (smoother.value, 150.0f);

    // The smoother moves towards "delaybpm" but does not reach the delay.
    for (int i = 0; i < 1000; ++i)
        engine.tickParameterSmoothers();
    EXPECT_LT (smoother.value, 150.0f);
    EXPECT_DOUBLE_EQ (engine.tempoDelay.bpm, 150.0);

    // Without host sync it does.
    fixture.state.store (StateSlot::hostsyncon, 0.0);
    engine.tickParameterSmoothers();
    EXPECT_DOUBLE_EQ (engine.tempoDelay.bpm, (double) smoother.value);
}

TEST (SynthEngineLiveParameters, HostSyncNeedsTheSectionOrStrikers)
{
    // hostsyncon alone is not enough. Compared with the delay test above, gdon is left out, and
    // etype 2 is not the striker type 5, so the tempo has no user and the delay keeps its old one.
    SynthEngineFixture fixture { { StateSlot::etype, 2 }, { StateSlot::hostsyncon, 1 }, { StateSlot::gdtype, 1 } };
    const double before = fixture.engine.tempoDelay.bpm;
    fixture.engine.updateLiveParameters (150.0);
    EXPECT_DOUBLE_EQ (fixture.engine.tempoDelay.bpm, before);
}

TEST (SynthEngineLiveParameters, ExcitationAndFilterFollowTheirParameters)
{
    {
        SynthEngineFixture fixture { { StateSlot::etype, 3 }, { StateSlot::vcfon, 1 } };
        // Percentages become fractions, 100 to 1.0 here and 50 to 0.5 for the jitter depth below.
        // The loops check that every voice and striker gets the value, not just the sounding ones.
        fixture.set (P::stringpluckpos, 100.0f);
        fixture.set (P::cutoff, 5000.0f);
        fixture.engine.updateLiveParameters (std::nullopt);
        for (auto& voice : fixture.engine.stringVoices.voices)
            EXPECT_DOUBLE_EQ (voice.pluckPosition, 1.0);
        EXPECT_NEAR (fixture.engine.vcf.cutoffTarget, 5000.0, 0.01);
    }
    {
        SynthEngineFixture fixture { { StateSlot::etype, 5 } };
        fixture.set (P::randepth, 50.0f);
        fixture.engine.updateLiveParameters (std::nullopt);
        for (auto& striker : fixture.engine.strikers.strikers)
            EXPECT_NEAR (striker.jitterDepth, 0.5, 1e-6);
    }
}

TEST (SynthEngineLiveParameters, SpringTermsWalkOverTheirTimesOfModelFramesAtMost)
{
    // Under a sounding note, controller 23 puts the springs' stiffness scale
    // at its top (1.5: w^2 / 2 x 2.25) and controller 24 the cubic term's
    // scale at its top (x = 0.1 x 40 x 2) or its foot (x = 0.1 x 40 x 0.2).
    // A rise follows its walk as far as the energy it adds lets it, never
    // ahead of the walk, and lands on its target soon after the walk ends:
    // the stiffness in equal steps of the term over 10 ms, the cubic term in
    // equal steps of x over 100 ms. A fall walks the cubic term in equal steps
    // of the term over 20 ms, as it gives energy back, exactly on the walk.
    struct Walk
    {
        const char* name;
        int controller, value;
        double seconds;
        bool stiffness, rise;
    };
    const Walk walks[] = {
        { "stiffness up", 23, 127, 0.01, true, true },
        { "cubic term up", 24, 127, 0.1, false, true },
        { "cubic term down", 24, 0, 0.02, false, false },
    };

    // At 96 kHz the model runs at 48 kHz: 960 frames are 1920 host samples.
    struct Rate { double rate; int hostSamplesPerFrame; };
    const Rate rates[] = { { 44100.0, 1 }, { 48000.0, 1 }, { 96000.0, 2 } };

    for (const auto& r : rates)
        for (const auto& w : walks)
        {
            SCOPED_TRACE (testing::Message() << w.name << " at " << r.rate);
            SynthEngineFixture fixture { {}, r.rate };
            const auto& spring = fixture.engine.resonator.springs[3];
            // Reads the spring anew at each call, so the checks can follow the term while
            // rendering changes it.
            const auto term = [&] { return w.stiffness ? spring.stiffnessTerm : spring.nonlinearCoefficient; };
            // The length is counted in model frames: 10 ms is 441 frames at 44.1 kHz, and 480 at
            // both 48 and 96 kHz.
            const int frames = (int) std::lround (w.seconds * r.rate / r.hostSamplesPerFrame);

            fixture.noteOn (48, 100);
            // The note has to be sounding before the controller moves. The first note after a
            // silence sets the terms at once, and there would be no walk to follow.
            fixture.render (64 * r.hostSamplesPerFrame);
            const double before = term();
            fixture.controller (w.controller, w.value);
            const double target = w.stiffness ? spring.stiffnessTarget : spring.nonlinearTarget;
            // The cubic term is -x^4 / 2, which gives -2048 for x = 8 and -0.2048 for x = 0.8. The
            // stiffness grows with the square of its scale, 1.5 x 1.5 = 2.25.
            const double expected = w.stiffness ? 2.25 * before : -std::pow (w.value > 0 ? 8.0 : 0.8, 4.0) / 2.0;
            EXPECT_NEAR (target, expected, 1e-6 * std::abs (expected));
            // The controller moves only the target. The term itself waits for the next rendered
            // frame.
            EXPECT_EQ (term(), before);

            // Where the walk is after `done` of its frames.
            const auto walked = [&] (int done)
            {
                const double f = (double) done / frames;
                if (w.stiffness || ! w.rise)
                    return before + f * (target - before);
                // The term is turned back into x, moved evenly and turned into a term again. From
                // x = 4 to 8 the middle is x = 6 with a term of -648, while even steps of the term
                // would already be at -1088.
                const double x = std::pow (-2.0 * before, 0.25) + f * (std::pow (-2.0 * target, 0.25) - std::pow (-2.0 * before, 0.25));
                return -std::pow (x, 4.0) / 2.0;
            };

            int done = 0;
            // The middle and the last frame before the end, where a walk that is too fast or too
            // short would show.
            for (const int at : { frames / 2, frames - 1 })
            {
                // Rendering continues from where it stopped, so only the frames since the last
                // check are added.
                fixture.render ((at - done) * r.hostSamplesPerFrame);
                done = at;
                SCOPED_TRACE (at);
                const double tolerance = 1e-9 * std::abs (target);
                if (w.rise)
                {
                    // The cubic term is negative, so magnitudes are compared. A rise must have
                    // begun but may lag behind its walk, as the added energy is limited, and only
                    // the upper bound is exact.
                    EXPECT_GT (std::abs (term()), std::abs (before));
                    EXPECT_LE (std::abs (term()), std::abs (walked (at)) + tolerance);
                }
                else
                {
                    EXPECT_NEAR (term(), walked (at), tolerance);
                }
            }

            // The per-block update brings the same value: the walk goes on.
            fixture.engine.updateLiveParameters (std::nullopt);
            // Half a walk more gives a delayed rise time to finish. It would be too short if the
            // update had started the walk again. The comparison is exact, so the term has to land
            // on its target and not merely near it.
            fixture.render (frames / 2 * r.hostSamplesPerFrame);
            EXPECT_EQ (term(), target);
        }

    for (const auto& r : rates)
    {
        SCOPED_TRACE (r.rate);
        SynthEngineFixture fixture { {}, r.rate };
        const auto& spring = fixture.engine.resonator.springs[3];

        // A rebuild sets the terms at once.
        fixture.noteOn (48, 100);
        fixture.render (64 * r.hostSamplesPerFrame);
        fixture.controller (23, 127);
        // The note is still sounding and the controller has just moved, so without the rebuild
        // both terms would have to walk.
        fixture.set (P::spr3nonlin, 0.0f);
        fixture.engine.configureModel();
        fixture.engine.reset();
        EXPECT_EQ (spring.nonlinearCoefficient, 0.0);
        EXPECT_EQ (spring.stiffnessTerm, spring.stiffnessTarget);

        // So does the first note after a silence, as nothing is stretched.
        fixture.set (P::spr3nonlin, 100.0f);
        // The controller already stood at 127 and the rebuild put the term on that target. Going
        // down to 0 and up again leaves the term below its target, so there is a difference for
        // the note to close.
        fixture.controller (23, 0);
        fixture.controller (23, 127);
        fixture.engine.updateLiveParameters (std::nullopt);
        // No note has started yet, so the new nonlinearity is not in the term, even after the live
        // update. It arrives with the note below as -5000.
        EXPECT_EQ (spring.nonlinearCoefficient, 0.0);
        EXPECT_LT (spring.stiffnessTerm, spring.stiffnessTarget);
        fixture.noteOn (48, 100);
        EXPECT_EQ (spring.nonlinearCoefficient, -std::pow (10.0, 4.0) / 2.0);   // x = 0.1 x 100 x 1
        EXPECT_EQ (spring.stiffnessTerm, spring.stiffnessTarget);
    }
}

TEST (SynthEngineModel, StringModesAndMpe)
{
    // Type 3 makes both the pool and its voices bowed, and type 4 only marks the pool as a pitched
    // bar. The other types have to leave all of these flags off.
    struct Case { int etype; bool poolBowed, poolBar, voiceBowed; };
    for (const auto c : { Case { 1, false, false, false }, Case { 2, false, false, false }, Case { 3, true, false, true },
                          Case { 4, false, true, false }, Case { 5, false, false, false } })
    {
        SCOPED_TRACE (c.etype);
        SynthEngineFixture fixture { { StateSlot::etype, c.etype } };
        const auto& engine = fixture.engine;
        EXPECT_EQ (engine.excitationType(), c.etype);
        EXPECT_EQ (engine.stringVoices.bowed, c.poolBowed);
        EXPECT_EQ (engine.stringVoices.pitchedBar, c.poolBar);
        for (auto& voice : engine.stringVoices.voices)
            EXPECT_EQ (voice.bowed, c.voiceBowed);
    }

    // Polyphony is switched off in the state on purpose: MPE needs a voice for each note's channel
    // and overrides it.
    SynthEngineFixture fixture { { StateSlot::mpemode, 1 }, { StateSlot::polyon, 0 } };
    auto& engine = fixture.engine;
    EXPECT_TRUE (engine.isMpe());
    EXPECT_TRUE (engine.sawVoices.poly);
    EXPECT_TRUE (engine.sawVoices.mpe && engine.stringVoices.mpe && engine.strikers.mpe);
    EXPECT_TRUE (engine.stringVoices.voices[6].mpe);

    fixture.state.store (StateSlot::mpemode, 0.0);
    // The stored slot takes effect with this rebuild. Polyphony then falls back to the state's
    // polyon, which is still 0.
    engine.configureModel();
    EXPECT_FALSE (engine.sawVoices.poly);
    EXPECT_FALSE (engine.sawVoices.mpe || engine.stringVoices.mpe || engine.strikers.mpe);
}

TEST (SynthEngineModel, InputBarPluckPositionAndGatePhase)
{
    SynthEngineFixture fixture;
    auto& engine = fixture.engine;
    for (const int bar : { 0, 1, 2, 3, 4 })
    {
        fixture.set (P::inputbar, (float) bar);
        engine.configureModel();
        EXPECT_EQ (engine.resonator.inputBar, bar);
    }

    fixture.set (P::stringpluckpos, 0.0f);
    fixture.set (P::gatephase, 90.0f);
    engine.configureModel();
    EXPECT_DOUBLE_EQ (engine.stringVoices.voices[3].pluckPosition, 0.0);
    EXPECT_DOUBLE_EQ (engine.gateLfo1.phase, 0.0);
    // The phase parameter is in degrees, and acos(0) is pi / 2, the 90 set above. Only the second
    // LFO is shifted, while the first stays at 0 as the reference.
    EXPECT_NEAR (engine.gateLfo2.phase, std::acos (0.0), 1e-12);
}

// The filter's resonance and envelope come from their parameters when the
// model is configured, and the envelope's again at each note, so that an
// edit since the rebuild reaches the next note.
TEST (SynthEngineModel, FilterTakesItsParametersOnConfigurationAndEachNote)
{
    SynthEngineFixture fixture { { StateSlot::vcfon, 1 } };
    const auto& vcf = fixture.engine.vcf;

    struct Envelope { float attack, decay, sustain, release; };
    const auto setEnvelope = [&] (const Envelope& e)
    {
        fixture.set (P::filterattack, e.attack);
        fixture.set (P::filterdecay, e.decay);
        fixture.set (P::filtersustain, e.sustain);
        fixture.set (P::filterrelease, e.release);
    };
    // The floats are compared as doubles, which works because values such as 0.25 and 1.5 are
    // exact in both types.
    const auto expectEnvelope = [&] (const Envelope& e)
    {
        EXPECT_DOUBLE_EQ (vcf.envelopeSettings.attackTime, e.attack);
        EXPECT_DOUBLE_EQ (vcf.envelopeSettings.decayTime, e.decay);
        EXPECT_DOUBLE_EQ (vcf.envelopeSettings.sustainLevel, e.sustain);
        EXPECT_DOUBLE_EQ (vcf.envelopeSettings.releaseTime, e.release);
    };

    const Envelope configured { 0.25f, 2.0f, 0.5f, 1.5f };
    fixture.set (P::resonance, 50.0f);
    setEnvelope (configured);
    fixture.engine.configureModel();
    // The coefficient is the percentage times 0.0094, so 50 gives 0.47.
    EXPECT_DOUBLE_EQ (vcf.resonanceCoefficient, 50.0 * 0.0094);
    expectEnvelope (configured);

    const Envelope edited { 0.75f, 4.0f, 0.25f, 0.5f };
    setEnvelope (edited);
    // No rebuild or live update comes between the edit and this note, so only the note can have
    // brought the new envelope in.
    fixture.noteOn (60, 100);
    expectEnvelope (edited);
}

TEST (SynthEngineModel, SmoothersSnapToTheParameters)
{
    SynthEngineFixture fixture;
    fixture.set (P::bar2gain, 80.0f);
    fixture.set (P::eqmidfreq, 2000.0f);
    fixture.engine.configureModel();
    const auto& smoothers = fixture.engine.parameterSmoothers();
    // The bar gains follow one another in the table, so bar 2 is found two places after barGain0.
    EXPECT_FLOAT_EQ (smoothers[SmootherTable::barGain0 + 2].value, 80.0f);
    EXPECT_FLOAT_EQ (smoothers[SmootherTable::eqMidFreq].value, 2000.0f);
    // A counter of 0 means that no smoother is left moving after the rebuild.
    for (auto& smoother : smoothers)
        EXPECT_EQ (smoother.counter, 0);
}

TEST (SynthEngineSmoothing, JumpReachesTargetInPointThreeSecondsAndStops)
{
    SynthEngineFixture fixture { {}, 48000.0 };
    auto& engine = fixture.engine;
    fixture.set (P::delayfeedback, 0.0f);
    // The rebuild puts the smoother at 0. The jump to 100 is then left without a rebuild, as that
    // would snap the value and leave nothing to smooth.
    engine.configureModel();
    fixture.set (P::delayfeedback, 100.0f);

    // Smoother 17 ("delayfeedback") is ticked once per host sample.
    const auto& smoother = engine.parameterSmoothers()[SmootherTable::delayFeedback];
    // 0.3 s is 14400 samples. The loop stops 8 ticks early, when the value still has to be more
    // than one step short, and the next 16 ticks take it past the nominal end.
    for (int i = 0; i < (int) (0.3 * 48000.0) - 8; ++i)
        engine.tickParameterSmoothers();
    EXPECT_LT (smoother.value, 100.0f - smoother.step);

    for (int i = 0; i < 16; ++i)
        engine.tickParameterSmoothers();
    EXPECT_NEAR (smoother.value, 100.0f, smoother.step);

    const float rest = smoother.value;
    // A smoother that kept stepping around its target would differ here, so it has to hold exactly
    // the value at which it stopped.
    for (int i = 0; i < 1000; ++i)
        engine.tickParameterSmoothers();
    EXPECT_EQ (smoother.value, rest);
}
