#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/SmootherTable.h"

namespace
{
    // Above this magnitude before its limiter, a channel means the model has
    // blown up (NaN and infinity included). Loud but stable settings go far
    // beyond full scale here, as the limiters are there to catch them: full
    // bar and driver gains, light bars with long sustain and all thirty
    // strikers held reach about 520 on one channel, and some 3,000 random
    // settings across the parameter ranges (at 44.1 and 48 kHz, up to 15 s
    // held) stayed below that. A scheme gone unstable grows without bound,
    // so a threshold well clear of the stable levels, some 26 dB above the
    // loudest, costs no more than the time its growth takes to cover them.
    constexpr float blowUpLevel = 1.0e4f;
    constexpr double activityLevel = 0.01;

    // One fade-out step per host sample: 1 / 0.0003 samples, about 76 ms at
    // 44.1 kHz; at half rate the same time spans twice the samples.
    constexpr float fadeStepFullRate = 0.0003f;
    constexpr float fadeStepHalfRate = 0.00015f;
}

static_assert (InterpolationBank::channels == SynthEngine::numOutputs, "one interpolation lane per output");

void SynthEngine::renderSamples (const OutputChannels& channels, int startSample, int numSamples, bool fadingOut,
                                 FrameMeters& meters)
{
    const float fadeStep = halfRate ? fadeStepHalfRate : fadeStepFullRate;

    if (halted)
    {
        for (auto* channel : channels)
            if (channel != nullptr)
                std::fill (channel + startSample, channel + startSample + numSamples, 0.0f);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (fadingOut && currentFadeGain > 0.0f)
            currentFadeGain -= fadeStep;

        tickParameterSmoothers();

        float out[numOutputs] = { 0.0f, 0.0f, 0.0f, 0.0f };

        if (! halfRate)
        {
            renderFrame (meters, out);
        }
        else
        {
            // Zero stuffing then the interpolation low-pass; the gain of 2
            // restores the level. The cadence runs on across blocks and
            // segments, so odd block sizes keep the model at its rate and an
            // event on a stuffed sample acts from the next model frame.
            if (renderOnNextSample)
                renderFrame (meters, out);

            renderOnNextSample = ! renderOnNextSample;

            if (! blownUp)
            {
                interpolation.process (out);
                for (int k = 0; k < numOutputs; ++k)
                    out[k] = 2.0f * out[k];
            }
        }

        // The tripping frame may already carry NaN, and at half rate the
        // interpolation filters would smear it over the samples after it: it
        // is silenced, and the model starts again from rest, so the frames
        // after it are silent until the next note.
        if (blownUp)
        {
            recoverFromBlowUp (meters);
            for (auto& sample : out)
                sample = 0.0f;
        }

        for (int k = 0; k < numOutputs; ++k)
            if (channels[(size_t) k] != nullptr)
                channels[(size_t) k][startSample + i] = out[k];

        // Silent: every voice stops from the next sample on. Not while a
        // rebuild fades out, whose own reset follows.
        if (silenceReached)
        {
            silenceReached = false;
            if (! fadingOut)
            {
                reset();
                meters.fellSilent = true;
            }
        }
    }
}

// One model frame: excitation, EQ, VCF, drive, gate or delay, resonator, the
// four-channel mix and its limiters.
void SynthEngine::renderFrame (FrameMeters& meters, float (&out)[numOutputs])
{
    using namespace SmootherTable;
    const auto smoothed = [this] (int index) { return smoothers[(size_t) index].value; };
    ++modelFrame;

    // A switch changed on the message thread takes effect from the next frame.
    const bool addLfos = state.integer (StateSlot::addlfos) == 1;
    const bool secondLfo = state.integer (StateSlot::lfo2on) != 0;

    tickRenderSmoothers();

    if (! soundActive)
        return;

    double x = 0.0;
    double groupForces[StrikerBank::numGroups] = {};

    switch (currentExcitationType)
    {
        case 1:
        {
            double mix = 0.0;
            sawVoices.renderMix (mix);
            x = mix * 0.5;
            break;
        }
        case 2:
        case 3:
        case 4:
        {
            // Every voice advances before any is read.
            for (auto& voice : stringVoices.voices)
                voice.advance();

            const double pickup = smoothed (stringOutPos) * 0.01;
            for (auto& voice : stringVoices.voices)
                x += voice.nextSample (pickup);
            break;
        }
        case 5:
            strikers.process (groupForces[0], groupForces[1], groupForces[2], groupForces[3], groupForces[4]);
            break;
        default:
            break;
    }

    if (eqOn)
        x = eqHigh.processSample (eqMid.processSample (eqLow.processSample (x)));

    if (vcfOn)
        x = vcf.processSample (x) * 1.3;

    x = driveStage.processSample (x, smoothed (drive));

    if (gdOn)
    {
        if (gateDelayType == 2)
        {
            // Both LFOs run on every gate frame, whichever drives the gate.
            const double first = std::abs (gateLfo1.nextSample());
            const double second = std::abs (gateLfo2.nextSample());
            const double lfo = ! secondLfo ? first : (addLfos ? (first + second) * 0.5 : first * second);
            const double level = gateEnvelope.process (lfo);
            const double depth = smoothed (gateDepth) * 0.01;
            x = (depth * level + (1.0 - depth)) * x;
        }
        else
        {
            x = tempoDelay.processSample (x);
        }
    }

    resonator.step();

    if (currentExcitationType == 5)
    {
        for (int bar = 0; bar < InstrumentParameters::numBars; ++bar)
        {
            if (groupForces[bar] > 0.0)
            {
                resonator.setInputBar (bar);
                resonator.applyInputForce (groupForces[bar]);
                meters.activeBars |= 1u << (uint32_t) bar;
            }
        }
    }
    else
    {
        // Also on silent frames, so that the moving input point runs on.
        resonator.applyInputForce (x * 0.25);
        if (std::abs (x) > activityLevel)
            meters.activeBars |= 1u << (uint32_t) std::clamp ((int) raw (InstrumentParameters::inputbar), 0, InstrumentParameters::numBars - 1);
    }

    const float xf = (float) x;
    float readOuts[Resonator::numOutputs];
    resonator.readOutputs (readOuts);

    // Point A then point B of each bar, scaled by the bar's gain.
    float pointA[InstrumentParameters::numBars], pointB[InstrumentParameters::numBars];
    for (int bar = 0; bar < InstrumentParameters::numBars; ++bar)
    {
        const float g = smoothed (barGain0 + bar) * 0.015f;
        pointA[bar] = g * g * readOuts[2 * bar];
        pointB[bar] = g * g * readOuts[2 * bar + 1];
    }

    const auto direct = [&] (int channel)
    {
        const float g = smoothed (driverGain0 + channel);
        return xf * (g * g);
    };

    // Every bar read-out reaches exactly one channel.
    const float channelInputs[numOutputs] = {
        direct (0) + pointA[0] + pointB[3] + pointA[4],
        direct (1) + pointA[1] + pointB[0] + pointB[4],
        direct (2) + pointA[2] + pointB[1],
        direct (3) + pointA[3] + pointB[2],
    };

    float smallestGain = 1.0f;
    for (int k = 0; k < numOutputs; ++k)
    {
        float limited = 0.0f;
        const float blocked = (float) outputBlockers[(size_t) k].process (channelInputs[k]);
        const float gain = limiters[(size_t) k].processSample (blocked, limited);
        smallestGain = std::min (smallestGain, gain);
        out[k] = limited * currentFadeGain;
    }

    float loudest = std::abs (xf);
    meters.framePeak = std::max (meters.framePeak, loudest);
    for (int bar = 0; bar < InstrumentParameters::numBars; ++bar)
    {
        const float levelA = std::abs (pointA[bar]);
        const float levelB = std::abs (pointB[bar]);
        meters.barLevelA[bar] = std::max (meters.barLevelA[bar], levelA);
        meters.barLevelB[bar] = std::max (meters.barLevelB[bar], levelB);
        loudest = std::max (loudest, std::max (levelA, levelB));
    }
    silenceReached = followSilence (loudest);
    meters.minLimiterGain = std::min (meters.minLimiterGain, smallestGain);

    // Written so that NaN fails the test too.
    for (const float input : channelInputs)
        if (! (std::abs (input) <= blowUpLevel))
            blownUp = true;
}

void SynthEngine::recoverFromBlowUp (FrameMeters& meters)
{
    // A fade on its way runs on where it was, so the rebuild it leads to is
    // not put off; the pending request stays with whoever made it.
    const float fade = currentFadeGain;
    reset();
    currentFadeGain = fade;
    blownUp = false;

    // The block's levels so far are the blow-up's, not the instrument's.
    meters = FrameMeters {};
    meters.recovered = true;
}
