/*
 * Times small DSP objects with Google Benchmark. Each function builds and configures its objects
 * before the timed loop, and most then hand runOnSignal a lambda that takes one test sample and
 * returns one result. That helper walks the shared signal, keeps the result alive and reports the
 * time per step. The objects keep their state from step to step, as in continuous audio. The meter
 * case has its own loop, since its unit is a call.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/DriveStage.h"
#include "engine/dsp/GateEnvelope.h"
#include "engine/dsp/HalfbandFilter.h"
#include "engine/dsp/InterpolationBank.h"
#include "engine/dsp/JitterLFO.h"
#include "engine/dsp/LadderVCF.h"
#include "engine/dsp/LinearADSR.h"
#include "engine/dsp/LookaheadLimiter.h"
#include "engine/dsp/MeterHistory.h"
#include "engine/dsp/PeakSection.h"
#include "engine/dsp/PulseGenerator.h"
#include "engine/dsp/ShelfSection.h"
#include "engine/dsp/SineLFO.h"
#include "engine/dsp/TempoDelay.h"

// Cost of one model sample of each small engine object, on a musical test
// signal at 48 kHz. Every case steps its object once per iteration.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double dt = 1.0 / sampleRate;

// Two detuned partials with a slow swell, repeating every 4096 samples.
const std::vector<double>& testSignal()
{
    // Built on the first call and then shared; runOnSignal fetches it before its timed loop, so
    // the sines are never measured.
    static const std::vector<double> signal = [] {
        std::vector<double> s (4096);
        // The swell factor lies between 0.2 and 1.0, so the sum stays within 0.5 + 0.2 = 0.7 in
        // magnitude.
        for (size_t n = 0; n < s.size(); ++n)
            s[n] = 0.5 * std::sin (0.031 * (double) n) * (0.6 + 0.4 * std::sin (0.0015 * (double) n))
                   + 0.2 * std::sin (0.173 * (double) n);
        return s;
    }();
    return signal;
}

void reportPerSample (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations());
    // The rate flag divides the iterations by the measured time and the invert flag turns that
    // over, giving seconds per step: 2,000,000 steps in 0.01 s give 5e-9.
    state.counters["ns/sample"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Step>
void runOnSignal (benchmark::State& state, Step&& step)
{
    const auto& signal = testSignal();
    size_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (step (signal[index]));
        // The mask works only while the signal length is a power of two: with 4096 samples, index
        // 4095 goes to 4096, and 4096 & 4095 is 0.
        index = (index + 1) & (signal.size() - 1);
    }
    reportPerSample (state);
}

void pulseGenerator (benchmark::State& state)
{
    PulseGenerator pulse;
    pulse.prepare (sampleRate);
    runOnSignal (state, [&] (double) {
        // A finished pulse is restarted before the sample is taken, so the loop does not settle
        // into timing an idle generator.
        if (! pulse.active)
            pulse.start (0.3);
        return pulse.nextSample();
    });
}

void jitterLfo (benchmark::State& state)
{
    JitterLFO lfo;
    lfo.prepare (dt);
    lfo.start (5.5);
    runOnSignal (state, [&] (double) { return lfo.nextSample(); });
}

void linearAdsr (benchmark::State& state)
{
    LinearADSR envelope;
    envelope.prepare (dt);
    envelope.reset();
    int counter = 0;
    runOnSignal (state, [&] (double) {
        // One round lasts 20000 steps: the start clears the counter, the release follows 12000
        // steps (0.25 s) later, and 8000 steps (0.17 s) remain before the next start.
        if (++counter == 20000)
        {
            counter = 0;
            envelope.start (0.05, 0.1, 0.6, 0.2);
        }
        else if (counter == 12000)
            envelope.release();
        return envelope.tick();
    });
}

void dcBlocker (benchmark::State& state)
{
    DcBlocker blocker (0.995);
    runOnSignal (state, [&] (double x) { return blocker.process (x); });
}

void eqChain (benchmark::State& state)
{
    ShelfSection low, high;
    PeakSection mid;
    low.prepare (dt);
    high.prepare (dt);
    mid.prepare (dt);
    setLowShelf (low, 200.0, 6.0);
    setMidPeak (mid, 1500.0, -4.0);
    setHighShelf (high, 6000.0, 3.0);
    // The innermost call runs first: low shelf, mid peak, high shelf. Each section has to wait for
    // the output of the one before it.
    runOnSignal (state, [&] (double x) { return high.processSample (mid.processSample (low.processSample (x))); });
}

// The smoother moves the EQ settings every sample while a knob turns.
void shelfWithCoefficientUpdate (benchmark::State& state)
{
    ShelfSection section;
    section.prepare (dt);
    double frequency = 200.0;
    runOnSignal (state, [&] (double x) {
        // The climb from 200 to 2000 takes 180,000 steps (3.75 s). As the frequency differs at
        // every step, the coefficient work cannot be moved out of the loop.
        frequency = frequency > 2000.0 ? 200.0 : frequency + 0.01;
        setLowShelf (section, frequency, 6.0);
        return section.processSample (x);
    });
}

void peakWithCoefficientUpdate (benchmark::State& state)
{
    PeakSection section;
    section.prepare (dt);
    double frequency = 500.0;
    runOnSignal (state, [&] (double x) {
        frequency = frequency > 5000.0 ? 500.0 : frequency + 0.01;
        setMidPeak (section, frequency, 6.0);
        return section.processSample (x);
    });
}

void ladderVcf (benchmark::State& state)
{
    const bool wah = state.range (0) != 0;
    LadderVCF filter;
    filter.prepare (dt);
    filter.cutoff = filter.cutoffTarget = 2500.0;
    filter.resonanceCoefficient = 0.6;
    filter.wahEnabled = wah;
    runOnSignal (state, [&] (double x) { return filter.processSample (x); });
}

// The hardest work for the Newton solve: a loud, bright drive (the test
// signal scaled to peaks of about 4 to 8) into the highest cutoff, where the
// input saturation swings hard every sample.
void ladderVcfLoudBright (benchmark::State& state)
{
    const double gain = static_cast<double> (state.range (0));
    LadderVCF filter;
    filter.prepare (dt);
    filter.cutoff = filter.cutoffTarget = 7000.0;
    filter.resonanceCoefficient = 0.66;
    // With the test signal bounded by 0.7, gain 6 reaches at most 4.2 and gain 12 at most 8.4.
    runOnSignal (state, [&] (double x) { return filter.processSample (gain * x); });
}

void halfbandFilter (benchmark::State& state)
{
    HalfbandFilter filter;
    filter.init();
    runOnSignal (state, [&] (double x) { return filter.processSample (x); });
}

// All four output channels' interpolation filters, one sample each.
void interpolationBank (benchmark::State& state)
{
    InterpolationBank bank;
    bank.init();
    runOnSignal (state, [&] (double x) {
        const float sample = static_cast<float> (x);
        // Refilled at every step because process leaves its results in the same array. The sum
        // returned below makes all four results count as used.
        float samples[InterpolationBank::channels] = { sample, -sample, 0.5f * sample, 0.25f * sample };
        bank.process (samples);
        return samples[0] + samples[1] + samples[2] + samples[3];
    });
}

void driveStage (benchmark::State& state)
{
    const double drive = static_cast<double> (state.range (0));
    auto stage = std::make_unique<DriveStage>();
    stage->prepare (sampleRate);
    runOnSignal (state, [&] (double x) { return stage->processSample (x, drive); });
}

void sineLfo (benchmark::State& state)
{
    SineLFO lfo;
    lfo.prepare (dt);
    lfo.setRate (4.0);
    runOnSignal (state, [&] (double) { return lfo.nextSample(); });
}

void gateEnvelope (benchmark::State& state)
{
    SineLFO lfo;
    lfo.prepare (dt);
    lfo.setRate (4.0);
    GateEnvelope gate;
    gate.threshold = 0.5;
    // The magnitude turns both halves of the LFO's swing into positive input. The figure includes
    // the oscillator's step; sineLfo, at the same rate, shows that share.
    runOnSignal (state, [&] (double) { return gate.process (std::fabs (lfo.nextSample())); });
}

void tempoDelay (benchmark::State& state)
{
    auto delay = std::make_unique<TempoDelay>();
    delay->prepare (sampleRate);
    delay->setNoteDivision (3);
    delay->setBpm (117.0);
    delay->feedback = 0.5;
    delay->sendLevel = 0.3;
    runOnSignal (state, [&] (double x) { return delay->processSample (x); });
}

void lookaheadLimiter (benchmark::State& state)
{
    LookaheadLimiter limiter;
    limiter.reset();
    float out = 0.0f;
    runOnSignal (state, [&] (double x) {
        const float gain = limiter.processSample (static_cast<float> (x * 3.0), out);
        // runOnSignal keeps only the returned gain alive; the audio result comes back through out
        // and has to be held here.
        benchmark::DoNotOptimize (out);
        return gain;
    });
}

// Once per block per meter, not per sample: the cost of one call on a full ring.
void peakOfMeterHistory (benchmark::State& state)
{
    MeterHistory history;
    history.setLength (99);
    for (int i = 0; i < 99; ++i)
        history.push (0.01f * (float) i);
    for (auto _ : state)
    {
        // Makes the compiler assume that history may have changed, so it cannot compute the peak
        // once and reuse it for every pass.
        benchmark::DoNotOptimize (history);
        benchmark::DoNotOptimize (peakOfBuffer (history));
    }
    state.counters["ns/call"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK (pulseGenerator);
BENCHMARK (jitterLfo);
BENCHMARK (linearAdsr);
BENCHMARK (dcBlocker);
BENCHMARK (eqChain);
BENCHMARK (shelfWithCoefficientUpdate);
BENCHMARK (peakWithCoefficientUpdate);
// Each Arg registers one run, whose value the function reads as state.range (0).
BENCHMARK (ladderVcf)->ArgName ("wah")->Arg (0)->Arg (1);
BENCHMARK (ladderVcfLoudBright)->ArgName ("gain")->Arg (6)->Arg (12);
BENCHMARK (halfbandFilter);
BENCHMARK (interpolationBank);
BENCHMARK (driveStage)->ArgName ("drive")->Arg (1)->Arg (50)->Arg (100);
BENCHMARK (sineLfo);
BENCHMARK (gateEnvelope);
BENCHMARK (tempoDelay);
BENCHMARK (lookaheadLimiter);
BENCHMARK (peakOfMeterHistory);
