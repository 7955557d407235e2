#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dsp/DcBlocker.h"
#include "support/SynthEngineFixture.h"

// The output mix: one signal at a time enters the four-channel mix, and each
// channel must carry that signal scaled by what the mix promises it (then
// DC-blocked), nothing more. A bar signal is one read-out point plucked directly in the
// resonator's grid, with the springs off so that no other bar moves; a driver
// signal is the ringing of one EQ section whose state is set by hand, with
// no excitation playing and every bar gain at 0.
namespace
{
    using P = InstrumentParameters::Param;

    enum class Source { barPointA, barPointB, eqLow, eqMid, eqHigh };

    struct Row
    {
        const char* name;
        Source source;
        int bar;                          // bar sources: the bar plucked
        float barGain;                    // bar sources: that bar's gain (the others stay at their defaults)
        std::array<float, 4> driverGains;
        float sourcePeak;                 // driver sources: the peak of the excitation
        int gdOn, gdType;
        float gateDepth;
        int inputBar;
        std::array<float, 4> perChannel;  // each channel's output per unit of the source
        unsigned activeBars;
    };

    constexpr std::array<float, 4> defaultDrivers { 0.3f, 0.3f, 0.6f, 0.6f };
    constexpr std::array<float, 4> unitDrivers { 1.0f, 1.0f, 1.0f, 1.0f };
    constexpr float g30 = 0.2025f;  // bar gain 30: (30 x 0.015) squared

    // name, source, bar, bar gain, driver gains, source peak, gdon, gdtype,
    // gate depth, input bar, per-channel gain, active bars.
    const Row rows[] = {
        // Each read-out point reaches exactly one channel, at the square of its bar's gain.
        { "bar 0 point A", Source::barPointA, 0, 30, defaultDrivers, 0, 0, 1, 100, 0, { g30, 0, 0, 0 }, 0 },
        { "bar 0 point B", Source::barPointB, 0, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, g30, 0, 0 }, 0 },
        { "bar 1 point A", Source::barPointA, 1, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, g30, 0, 0 }, 0 },
        { "bar 1 point B", Source::barPointB, 1, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, g30, 0 }, 0 },
        { "bar 2 point A", Source::barPointA, 2, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, g30, 0 }, 0 },
        { "bar 2 point B", Source::barPointB, 2, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, 0, g30 }, 0 },
        { "bar 3 point A", Source::barPointA, 3, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, 0, g30 }, 0 },
        { "bar 3 point B", Source::barPointB, 3, 30, defaultDrivers, 0, 0, 1, 100, 0, { g30, 0, 0, 0 }, 0 },
        { "bar 4 point A", Source::barPointA, 4, 30, defaultDrivers, 0, 0, 1, 100, 0, { g30, 0, 0, 0 }, 0 },
        { "bar 4 point B", Source::barPointB, 4, 30, defaultDrivers, 0, 0, 1, 100, 0, { 0, g30, 0, 0 }, 0 },
        // Half the gain gives a quarter of the level; the top of the range 2.25.
        { "bar 2 at half gain", Source::barPointA, 2, 15, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, g30 / 4, 0 }, 0 },
        { "bar 4 at full gain", Source::barPointB, 4, 100, defaultDrivers, 0, 0, 1, 100, 0, { 0, 2.25f, 0, 0 }, 0 },
        { "bar 1 at gain 0", Source::barPointA, 1, 0, defaultDrivers, 0, 0, 1, 100, 0, { 0, 0, 0, 0 }, 0 },

        // The driver reaches every channel at the square of that channel's gain.
        { "driver gains squared", Source::eqHigh, 0, 0, { 1.0f, 0.5f, 0.25f, 0.0f }, 0.1f, 0, 1, 100, 0, { 1, 0.25f, 0.0625f, 0 }, 1 },
        { "driver gains default", Source::eqHigh, 0, 0, defaultDrivers, 0.1f, 0, 1, 100, 0, { 0.09f, 0.09f, 0.36f, 0.36f }, 1 },

        // Low shelf, mid peak, high shelf in series: what rings in one section
        // passes through the sections after it and no other.
        { "EQ low shelf first", Source::eqLow, 0, 0, unitDrivers, 0.1f, 0, 1, 100, 0, { 1, 1, 1, 1 }, 1 },
        { "EQ mid peak second", Source::eqMid, 0, 0, unitDrivers, 0.1f, 0, 1, 100, 0, { 1, 1, 1, 1 }, 1 },
        { "EQ high shelf last", Source::eqHigh, 0, 0, unitDrivers, 0.1f, 0, 1, 100, 0, { 1, 1, 1, 1 }, 1 },

        // Only "gdtype" 2 gates (closed at the start: 1 - depth passes); any
        // other type delays, and the dry signal passes while the line is empty.
        { "gdtype 0 delays", Source::eqHigh, 0, 0, unitDrivers, 0.1f, 1, 0, 40, 0, { 1, 1, 1, 1 }, 1 },
        { "gdtype 1 delays", Source::eqHigh, 0, 0, unitDrivers, 0.1f, 1, 1, 40, 0, { 1, 1, 1, 1 }, 1 },
        { "gdtype 2 gates", Source::eqHigh, 0, 0, unitDrivers, 0.1f, 1, 2, 40, 0, { 0.6f, 0.6f, 0.6f, 0.6f }, 1 },
        { "gdtype 3 delays", Source::eqHigh, 0, 0, unitDrivers, 0.1f, 1, 3, 40, 0, { 1, 1, 1, 1 }, 1 },

        // The input bar lights once the excitation passes 0.01.
        { "activity just below 0.01", Source::eqHigh, 0, 0, unitDrivers, 0.0099f, 0, 1, 100, 3, { 1, 1, 1, 1 }, 0 },
        { "activity just above 0.01", Source::eqHigh, 0, 0, unitDrivers, 0.0101f, 0, 1, 100, 3, { 1, 1, 1, 1 }, 1u << 3 },
    };

    constexpr int frames = 32;
    constexpr int limiterDelay = LookaheadLimiter::lookahead;
    constexpr double pluck = 0.001;  // displacement of the plucked grid point

    bool isBarSource (Source source) { return source == Source::barPointA || source == Source::barPointB; }

    // Type 0 plays nothing and the springs are off; the row's gains and
    // switches; a held note makes the engine render.
    std::unique_ptr<SynthEngineFixture> makeFixture (const Row& row)
    {
        auto fixture = std::make_unique<SynthEngineFixture>();
        auto& state = fixture->state;
        state.store (StateSlot::etype, 0.0);
        state.store (StateSlot::gdon, row.gdOn);
        state.store (StateSlot::gdtype, row.gdType);
        for (int spring = 0; spring < InstrumentParameters::numSprings; ++spring)
            state.store (StateSlot::springOn (spring), 0.0);

        if (isBarSource (row.source))
            fixture->set (InstrumentParameters::barGain (row.bar), row.barGain);
        else
            for (int bar = 0; bar < InstrumentParameters::numBars; ++bar)
                fixture->set (InstrumentParameters::barGain (bar), 0.0f);

        const P drivers[] = { P::drivergain1, P::drivergain2, P::drivergain3, P::drivergain4 };
        for (size_t channel = 0; channel < 4; ++channel)
            fixture->set (drivers[channel], row.driverGains[channel]);
        fixture->set (P::gatedepth, row.gateDepth);
        fixture->set (P::inputbar, (float) row.inputBar);

        fixture->engine.configureModel();
        fixture->engine.reset();
        fixture->noteOn (60, 100);
        return fixture;
    }

    void pluckReadPoint (Resonator& resonator, const Row& row)
    {
        const auto& bar = resonator.bars[(size_t) row.bar];
        const int index = row.source == Source::barPointA ? bar.readIndexA : bar.readIndexB;
        resonator.newest[(size_t) row.bar][index] = pluck;
    }

    // State in the row's section; the three sections otherwise at rest.
    void plantEq (ShelfSection& low, PeakSection& mid, ShelfSection& high, Source source, double amount)
    {
        if (source == Source::eqLow)
            low.y1 = amount;
        else if (source == Source::eqMid)
            mid.s1 = amount;
        else
            high.y1 = amount;
    }

    // The driver signal: the EQ chain running on silence in the order low, mid, high.
    std::vector<double> eqRinging (ShelfSection low, PeakSection mid, ShelfSection high)
    {
        std::vector<double> signal;
        for (int n = 0; n < frames; ++n)
            signal.push_back (high.processSample (mid.processSample (low.processSample (0.0))));
        return signal;
    }

    double peakOf (const std::vector<double>& signal)
    {
        double peak = 0.0;
        for (const double value : signal)
            peak = std::max (peak, std::abs (value));
        return peak;
    }

    // Plants the row's source in the fixture and returns its signal frame by
    // frame: the bar's read-out before the bar gain, or the excitation after
    // the EQ and before the gate or delay and the driver gains.
    std::vector<double> plantSource (SynthEngineFixture& fixture, const Row& row)
    {
        auto& engine = fixture.engine;

        if (isBarSource (row.source))
        {
            std::vector<double> signal;
            // An identical resonator, plucked alike, gives the read-out.
            auto twin = makeFixture (row);
            auto& resonator = twin->engine.resonator;
            pluckReadPoint (resonator, row);
            pluckReadPoint (engine.resonator, row);
            const int point = 2 * row.bar + (row.source == Source::barPointB ? 1 : 0);
            for (int n = 0; n < frames; ++n)
            {
                float readOuts[Resonator::numOutputs];
                resonator.step();
                resonator.applyInputForce (0.0);
                resonator.readOutputs (readOuts);
                signal.push_back (readOuts[point]);
            }
            return signal;
        }

        // Scaled so that the excitation peaks at the row's level.
        ShelfSection low = engine.eqLow, high = engine.eqHigh;
        PeakSection mid = engine.eqMid;
        plantEq (low, mid, high, row.source, 1.0);
        const double amount = row.sourcePeak / peakOf (eqRinging (low, mid, high));
        plantEq (engine.eqLow, engine.eqMid, engine.eqHigh, row.source, amount);
        return eqRinging (engine.eqLow, engine.eqMid, engine.eqHigh);
    }
}

TEST (SynthEngineOutputMix, EachSourceReachesItsChannelsAtItsGain)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto fixture = makeFixture (row);
        const auto signal = plantSource (*fixture, row);
        const double peak = peakOf (signal);
        ASSERT_GT (peak, 0.0);

        const auto meters = fixture->render (frames + limiterDelay);
        EXPECT_EQ (meters.activeBars, row.activeBars) << row.name;

        for (size_t channel = 0; channel < 4; ++channel)
        {
            const float* out = fixture->output.data() + channel * (size_t) (frames + limiterDelay) + limiterDelay;
            const double expected = row.perChannel[channel];
            // Each channel leaves through its DC blocker.
            DcBlocker blocker { SynthEngine::outputBlockerPole };
            double worst = 0.0, correlation = 0.0, energy = 0.0;
            for (int n = 0; n < frames; ++n)
            {
                worst = std::max (worst, std::abs (out[n] - blocker.process (expected * signal[(size_t) n])));
                correlation += out[n] * signal[(size_t) n];
                energy += signal[(size_t) n] * signal[(size_t) n];
            }
            EXPECT_LE (worst, 1.0e-5 * peak * std::max (1.0, expected))
                << std::setprecision (6) << row.name << ": channel " << channel << " carries " << correlation / energy
                << " x the source, expected " << row.perChannel[channel];
        }
    }
}
