#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // One fade-out step per host sample: 1 / 0.0003 samples, about 76 ms at
    // 44.1 kHz; at half rate the same time spans twice the samples.
    constexpr float fadeStepFullRate = 0.0003f;
    constexpr float fadeStepHalfRate = 0.00015f;

    // Below this the silence detector considers the instrument quiet.
    constexpr double silenceThreshold = 0.0001;

    // How long a controller-104 randomise may hold the rebuild while no
    // message thread takes it up (a host that does not run one while it
    // renders): one second of host time, then the rebuild goes ahead and the
    // randomisation, when it comes, brings its own.
    constexpr double randomiseWaitSeconds = 1.0;

    bool isAcceptedRate (int rate)
    {
        return rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000;
    }
}

void SkarnvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Truncation toward zero; NaN and absurd rates are refused before the cast.
    const int rate = (sampleRate > 0.0 && sampleRate < 1.0e7) ? (int) sampleRate : 0;
    const bool is44k = rate == 44100 || rate == 88200;
    halfRate = rate == 88200 || rate == 96000;

    if (! isAcceptedRate (rate))
    {
        halted = true;
        return;
    }

    halted = false;
    hostSampleRate = sampleRate;

    // The configuration below reads everything requested so far. While a
    // state change is still being written it stays requested, so the audio
    // thread rebuilds once the writer is done.
    const auto generation = handover.generationToServe();

    prepareEngineObjects (is44k);

    // The framework passes at least 1 when the host reports a block size; a
    // host that reports 0 is treated as 1.
    const int maximumBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    samplesPerBlock = (float) maximumBlock;
    setSmootherSteps (sampleRate);

    // About 1/23 s of blocks (the editor polls 23 times a second) plus five.
    const int ringLength = juce::jmin ((rate / 23) / maximumBlock + 5, MeterHistory::capacity - 1);
    for (auto& history : meterHistories)
        history.setLength (ringLength);

    updateModelFromState();
    storeResonatorSnapshot();
    reset();

    if (handover.mayRebuildNow (false))
        handover.markServed (generation);
}

void SkarnvelAudioProcessor::reset()
{
    resetEngineObjects();
    restartGateLfos();
    resetMeters();

    pitchBend = 0.0;
    heldNotes = 0;
    soundActive = false;
    fadeGain = 1.0f;
    handover.publishFadeGain (fadeGain);
    silenceEnvelope = 0.0f;
    channelControlValues.fill (0.0);
    renderOnNextSample = true;
    randomiseWaitSamples = 0;

    // Pending rebuild requests and holds are not touched: whatever was asked
    // for and not yet served still gets its rebuild.
}

void SkarnvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Decaying tails of the grids and filters must not fall into denormals.
    juce::ScopedNoDenormals noDenormals;

    if (halted)
        return;

    // A restored host state: configured before this block's notes and frames.
    if (handover.takeImmediateRebuild())
        rebuildModel();

    // MIDI of an empty block is still handled, so that no note-off is lost.
    // The notes of one block never take over each other's voices.
    sawVoices.beginBlock();
    stringVoices.beginBlock();
    handleMidi (midi);
    midi.clear();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    buffer.clear();

    if (handover.takeGateLfoResetRequest())
        restartGateLfos();

    const bool fadeRequested = handover.isRebuildRequested();

    if (! fadeRequested && soundActive)
        updateLiveParameters();

    FrameMeters meters;

    if (fadeRequested && fadeGain < 0.0f)
        finishRebuildIfReady (numSamples);  // this block stays silent
    else
        renderSamples (buffer, meters);

    if (soundActive)
        updateMetersAndSilence (meters);

    handover.publishFadeGain (fadeGain);
}

void SkarnvelAudioProcessor::renderSamples (juce::AudioBuffer<float>& buffer, FrameMeters& meters)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    std::array<float*, numOutputs> channels {};
    if (numChannels > 0) channels[0] = buffer.getWritePointer (0);
    if (numChannels > 1) channels[1] = buffer.getWritePointer (1);
    if (numChannels > 3)
    {
        channels[2] = buffer.getWritePointer (2);
        channels[3] = buffer.getWritePointer (3);
    }

    const bool fading = handover.isRebuildRequested();
    const float fadeStep = halfRate ? fadeStepHalfRate : fadeStepFullRate;

    for (int i = 0; i < numSamples; ++i)
    {
        if (fading && fadeGain > 0.0f)
            fadeGain -= fadeStep;

        tickParameterSmoothers();

        float out[numOutputs] = { 0.0f, 0.0f, 0.0f, 0.0f };

        if (! halfRate)
        {
            renderFrame (meters, out);
        }
        else
        {
            // Zero stuffing then the interpolation low-pass; the gain of 2
            // restores the level. The cadence runs on across blocks, so odd
            // block sizes keep the model at its rate.
            if (renderOnNextSample)
                renderFrame (meters, out);

            renderOnNextSample = ! renderOnNextSample;

            for (int k = 0; k < numOutputs; ++k)
                out[k] = 2.0f * interpolateOutput (k, out[k]);
        }

        for (int k = 0; k < numOutputs; ++k)
            if (channels[(size_t) k] != nullptr)
                channels[(size_t) k][i] = out[k];
    }
}

void SkarnvelAudioProcessor::finishRebuildIfReady (int numSamples)
{
    const bool mayWaitForRandomise = randomiseWaitSamples < (int) (hostSampleRate * randomiseWaitSeconds);
    if (handover.isRandomisePending())
        randomiseWaitSamples += numSamples;

    if (! handover.mayRebuildNow (mayWaitForRandomise))
        return;

    rebuildModel();
}

void SkarnvelAudioProcessor::rebuildModel()
{
    const auto generation = handover.generationToServe();
    updateModelFromState();
    reset();
    handover.markServed (generation);
}

void SkarnvelAudioProcessor::updateMetersAndSilence (const FrameMeters& meters)
{
    meterHistories[0].push (meters.framePeak);
    const float peak = peakOfBuffer (meterHistories[0]);

    float levelsA[ParameterIDs::numBars], levelsB[ParameterIDs::numBars];
    float loudest = juce::jmax (0.0f, peak);

    for (int k = 0; k < ParameterIDs::numBars; ++k)
    {
        auto& historyA = meterHistories[(size_t) (1 + k)];
        auto& historyB = meterHistories[(size_t) (6 + k)];
        historyA.push (meters.barLevelA[k]);
        historyB.push (meters.barLevelB[k]);
        levelsA[k] = peakOfBuffer (historyA);
        levelsB[k] = peakOfBuffer (historyB);
        loudest = juce::jmax (loudest, levelsA[k], levelsB[k]);
    }

    handover.publishMeters (peak, levelsA, levelsB, meters.minLimiterGain);
    handover.markBarsActive (meters.activeBars);

    // Rises fast, falls with a per-block factor set by the maximum block size
    // (0.03 at 512 samples), capped at 1 for very large blocks.
    const float envelope = silenceEnvelope;
    const float factor = loudest > envelope ? 0.9f : juce::jmin (1.0f, samplesPerBlock * 0.015f / 256.0f);
    silenceEnvelope = (1.0f - factor) * envelope + factor * loudest;

    // While a rebuild is on its way its own reset follows; resetting here
    // would only restart the fade.
    if ((double) silenceEnvelope < silenceThreshold && ! handover.isRebuildRequested())
        reset();
}

void SkarnvelAudioProcessor::resetMeters()
{
    for (auto& history : meterHistories)
        history.clear();

    handover.clearMeters();
}

void SkarnvelAudioProcessor::getMeterLevels (float& a0, float& a1, float& a2, float& a3, float& a4,
                                             float& b0, float& b1, float& b2, float& b3, float& b4) const
{
    a0 = handover.barLevelA (0); a1 = handover.barLevelA (1); a2 = handover.barLevelA (2);
    a3 = handover.barLevelA (3); a4 = handover.barLevelA (4);
    b0 = handover.barLevelB (0); b1 = handover.barLevelB (1); b2 = handover.barLevelB (2);
    b3 = handover.barLevelB (3); b4 = handover.barLevelB (4);
}

void SkarnvelAudioProcessor::serviceMessageThreadRequests()
{
    if (handover.claimRandomise())
    {
        randomiseResonator (true, true, true, true, true);
        handover.finishRandomise();
    }
}

void SkarnvelAudioProcessor::writeParameter (ParameterIDs::Param p, float normalisedValue)
{
    if (auto* parameter = getParameters()[(int) p])
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}
