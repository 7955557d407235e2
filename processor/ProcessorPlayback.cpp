#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // How long a controller-104 randomise may hold the rebuild while no
    // message thread takes it up (a host that does not run one while it
    // renders): one second of host time, then the rebuild goes ahead and the
    // randomisation, when it comes, brings its own.
    constexpr double randomiseWaitSeconds = 1.0;
}

void SkarnvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A refused rate halts the instrument; the previous preparation stays.
    if (! synth.prepare (sampleRate, maximumExpectedSamplesPerBlock))
        return;

    hostSampleRate = sampleRate;

    // The configuration below reads everything requested so far. While a
    // state change is still being written it stays requested, so the audio
    // thread rebuilds once the writer is done.
    const auto generation = handover.generationToServe();

    synth.configureModel();
    storeResonatorSnapshot();
    reset();

    if (handover.mayRebuildNow (false))
        handover.markServed (generation);
}

void SkarnvelAudioProcessor::reset()
{
    synth.reset();
    forgetTheSound();

    // Pending rebuild requests and holds are not touched: whatever was asked
    // for and not yet served still gets its rebuild.
}

void SkarnvelAudioProcessor::forgetTheSound()
{
    handover.clearMeters();
    handover.publishFadeGain (synth.fadeGain());
    randomiseWaitSamples = 0;
}

void SkarnvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Decaying tails of the grids and filters must not fall into denormals.
    juce::ScopedNoDenormals noDenormals;

    // Not playing (no accepted rate yet, or a refused one), the instrument
    // still owns its outputs: the framework's wrapper hands it scratch
    // channels for the second bus that nobody else clears, and a host's own
    // buffers hold whatever they held. Every channel gets zeros.
    if (synth.isHalted())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    // A restored host state: configured before this block's notes and frames.
    if (const auto generation = handover.takeImmediateRebuild())
        rebuildModel (*generation);

    // The events are read in place, in the buffer's (time) order. Those at
    // the block's first sample, or before it, act before the block's own
    // updates.
    auto event = midi.cbegin();
    const auto end = midi.cend();
    for (; event != end && (*event).samplePosition <= 0; ++event)
        handleMidiEvent (*event);

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
    {
        // MIDI of an empty block is still handled, so that no note-off is lost.
        for (; event != end; ++event)
            handleMidiEvent (*event);

        midi.clear();
        return;
    }

    buffer.clear();

    if (handover.takeGateLfoResetRequest())
        synth.restartGateLfos();

    const bool fadeRequested = handover.isRebuildRequested();

    // A note later in the block may start the sound: the live parameters are
    // then current when it does.
    if (! fadeRequested && (synth.isSoundActive() || event != end))
        synth.updateLiveParameters (hostTempo());

    FrameMeters meters;

    if (fadeRequested && synth.fadeGain() < 0.0f)
    {
        for (; event != end; ++event)
            handleMidiEvent (*event);

        finishRebuildIfReady (numSamples);  // this block stays silent
    }
    else
    {
        // Two channels are the main bus; the second pair exists only with four.
        const int numChannels = buffer.getNumChannels();
        SynthEngine::OutputChannels channels {};
        if (numChannels > 0) channels[0] = buffer.getWritePointer (0);
        if (numChannels > 1) channels[1] = buffer.getWritePointer (1);
        if (numChannels > 3)
        {
            channels[2] = buffer.getWritePointer (2);
            channels[3] = buffer.getWritePointer (3);
        }

        const bool fadingOut = handover.isRebuildRequested();

        // Rendered up to each event's sample, so that a note starts where the
        // host put it whatever the block size. An event at or past the end
        // acts after the last sample, before the next block.
        int position = 0;
        for (; event != end; ++event)
        {
            const auto metadata = *event;
            const int eventPosition = std::min (metadata.samplePosition, numSamples);
            if (eventPosition > position)
            {
                synth.renderSamples (channels, position, eventPosition - position, fadingOut, meters);
                position = eventPosition;
            }

            handleMidiEvent (metadata);
        }

        if (position < numSamples)
            synth.renderSamples (channels, position, numSamples - position, fadingOut, meters);
    }

    // The plug-in produces no MIDI.
    midi.clear();

    // The engine reset itself where it fell silent, or where the model blew
    // up and started again; what the processor keeps about the sound goes
    // with it.
    if (meters.fellSilent || meters.recovered)
        forgetTheSound();

    if (synth.isSoundActive())
        publishMeters (meters);

    handover.publishFadeGain (synth.fadeGain());
}

void SkarnvelAudioProcessor::handleMidiEvent (const juce::MidiMessageMetadata& event)
{
    synth.handleMidiEvent (MidiEvent::fromBytes (event.data, event.numBytes));
}

std::optional<double> SkarnvelAudioProcessor::hostTempo() const
{
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;

    return std::nullopt;
}

void SkarnvelAudioProcessor::finishRebuildIfReady (int numSamples)
{
    const bool mayWaitForRandomise = randomiseWaitSamples < (int) (hostSampleRate * randomiseWaitSeconds);
    if (handover.isRandomisePending())
        randomiseWaitSamples += numSamples;

    if (const auto generation = handover.claimRebuild (mayWaitForRandomise))
        rebuildModel (*generation);
}

void SkarnvelAudioProcessor::rebuildModel (uint32_t generation)
{
    synth.configureModel();
    reset();
    handover.markServed (generation);
}

void SkarnvelAudioProcessor::publishMeters (const FrameMeters& meters)
{
    const auto readings = synth.finishBlockMeters (meters);
    handover.publishMeters (readings.framePeak, readings.barLevelA, readings.barLevelB, readings.limiterGain);
    handover.markBarsActive (readings.activeBars);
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
