/*
 * Turns one block of MIDI and audio into a single VST3 process call and copies the result back.
 * The constructor asks the component for its audio processor and, once it has it, looks up the
 * controller parameters and allocates buffers for every bus channel, all kept in Connection. Each
 * process call builds its event and parameter lists on the stack, fills them through addMessage
 * and points ProcessData at them and at the lasting bus buffers. The instance must be prepared,
 * with its bus layout settled, before construction, because block size and buses are read just
 * once.
 */
#include "tools/render/SampleAccurateHost.h"
#include "tools/render/Vst3Component.h"

#include <algorithm>
#include <map>
#include <vector>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

namespace
{
    using namespace Steinberg;

    // The host's objects live on the caller's stack for one process call; the
    // plug-in's references never delete them.
    template <typename Interface>
    class StackObject : public Interface
    {
    public:
        // Answers for its one interface and for FUnknown. No reference is counted on success, as
        // the object's life does not depend on a count.
        tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
        {
            if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            {
                *object = static_cast<Interface*> (this);
                return kResultOk;
            }
            *object = nullptr;
            return kNoInterface;
        }

        // The constant 1 tells the plug-in that the object is still alive, whatever it adds or
        // releases.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    // Keeps events in the order they are added. For the input list that is time order, since
    // process reads them from a MidiBuffer, which is sorted by sample.
    class EventList final : public StackObject<Vst::IEventList>
    {
    public:
        int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

        tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
        {
            if (index < 0 || index >= getEventCount())
                return kInvalidArgument;
            e = events[(size_t) index];
            return kResultOk;
        }

        tresult PLUGIN_API addEvent (Vst::Event& e) override
        {
            events.push_back (e);
            return kResultOk;
        }

        std::vector<Vst::Event> events;
    };

    // The points of one parameter within one block. addPoint appends without sorting, so the
    // caller has to add them by rising offset, as process does.
    class ValueQueue final : public StackObject<Vst::IParamValueQueue>
    {
    public:
        explicit ValueQueue (Vst::ParamID parameterId) : id (parameterId) {}

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            if (index < 0 || index >= getPointCount())
                return kInvalidArgument;
            sampleOffset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return kResultOk;
        }

        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
        {
            index = getPointCount();
            points.emplace_back (sampleOffset, value);
            return kResultOk;
        }

    private:
        Vst::ParamID id;
        std::vector<std::pair<int32, Vst::ParamValue>> points;
    };

    class ParameterChanges final : public StackObject<Vst::IParameterChanges>
    {
    public:
        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
        }

        // Returns the existing queue for an id already present, so that all points of a parameter
        // share one queue: bends at samples 10 and 200 become two points of a single queue.
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
        {
            for (size_t i = 0; i < queues.size(); ++i)
            {
                if (queues[i]->getParameterId() == id)
                {
                    index = (int32) i;
                    return queues[i].get();
                }
            }
            index = getParameterCount();
            queues.push_back (std::make_unique<ValueQueue> (id));
            return queues.back().get();
        }

        void addPoint (Vst::ParamID id, int32 sampleOffset, double value)
        {
            int32 index = 0, pointIndex = 0;
            addParameterData (id, index)->addPoint (sampleOffset, value, pointIndex);
        }

    private:
        // Held by pointer because addParameterData hands out raw pointers, which must stay valid
        // when the vector grows.
        std::vector<std::unique_ptr<ValueQueue>> queues;
    };

    // The parameters the plug-in's wrapper maps MIDI controllers to, as its
    // edit controller lists them: "MIDI CC <channel from 0>|<controller>".
    std::map<juce::String, Vst::ParamID> midiControllerParameters (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, Vst::ParamID> ids;
        // The id arrives as decimal text and is read as a 64-bit number, since an unsigned 32-bit
        // id may exceed what an int holds. Without any matching name the map stays empty, and
        // addMessage then returns false for every controller.
        for (auto* parameter : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (parameter->getName (64).startsWith ("MIDI CC "))
                    ids[parameter->getName (64)] = (Vst::ParamID) hosted->getParameterID().getLargeIntValue();
        return ids;
    }

    // A value the wrapper turns back into exactly `value` of `steps` steps.
    double normalised (int value, int steps) { return (value + 0.5) / steps; }

    // False for a controller the plug-in maps to no parameter.
    bool addMessage (const juce::MidiMessage& message, int32 offset, EventList& events, ParameterChanges& changes,
                     const std::map<juce::String, Vst::ParamID>& controllerIds)
    {
        // JUCE counts channels from 1, VST3 events and the parameter names from 0.
        const auto channel = (int16) (message.getChannel() - 1);
        Vst::Event event {};
        event.sampleOffset = offset;

        // A note-on with velocity 0 is not a note-on for JUCE; it falls through to the note-off
        // branch.
        if (message.isNoteOn())
        {
            event.type = Vst::Event::kNoteOnEvent;
            // The -1 is the note id and means none given, so the note-off finds its note by
            // channel and pitch.
            event.noteOn = { channel, (int16) message.getNoteNumber(), 0.0f, message.getFloatVelocity(), 0, -1 };
            events.addEvent (event);
            return true;
        }
        if (message.isNoteOff())
        {
            event.type = Vst::Event::kNoteOffEvent;
            event.noteOff = { channel, (int16) message.getNoteNumber(), message.getFloatVelocity(), -1, 0.0f };
            events.addEvent (event);
            return true;
        }

        // Bend and channel pressure have VST3 controller numbers above the 127 of MIDI, so all
        // three kinds share one lookup.
        int controller = -1;
        double value = 0.0;
        if (message.isPitchWheel())
        {
            controller = Vst::kPitchBend;
            // The half step guards against rounding down: the centre 8192 becomes 8192.5 / 16384,
            // and multiplying by 16384 and truncating gives 8192 again.
            value = normalised (message.getPitchWheelValue(), 0x4000);
        }
        else if (message.isChannelPressure())
        {
            controller = Vst::kAfterTouch;
            value = normalised (message.getChannelPressureValue(), 128);
        }
        else if (message.isController())
        {
            controller = message.getControllerNumber();
            value = normalised (message.getControllerValue(), 128);
        }
        else
        {
            return true;  // nothing else reaches this plug-in
        }

        // Must match the parameter's name to the letter: controller 64 on MIDI channel 1 is looked
        // up as "MIDI CC 0|64".
        const auto id = controllerIds.find ("MIDI CC " + juce::String (channel) + "|" + juce::String (controller));
        if (id == controllerIds.end())
            return false;
        changes.addPoint (id->second, offset, value);
        return true;
    }

    // Every bus gets buffers, active or not; the enabled output buses are read.
    struct Bus
    {
        std::vector<std::vector<float>> channels;
        // Addresses inside channels. They survive a move of the Bus, which hands the storage over,
        // but in a copy they would still point at the original.
        std::vector<float*> pointers;
        bool enabled;
    };

    std::vector<Bus> makeBuses (juce::AudioPluginInstance& instance, bool isInput, int maximumBlockSize)
    {
        std::vector<Bus> buses;
        for (int b = 0; b < instance.getBusCount (isInput); ++b)
        {
            auto* bus = instance.getBus (isInput, b);
            // The last enabled layout gives a disabled bus its channel count too, where its
            // current layout would have none.
            Bus made { std::vector<std::vector<float>> ((size_t) bus->getLastEnabledLayout().size(),
                                                        std::vector<float> ((size_t) maximumBlockSize)),
                       {}, bus->isEnabled() };
            for (auto& channel : made.channels)
                made.pointers.push_back (channel.data());
            buses.push_back (std::move (made));
        }
        return buses;
    }

    // The result only points into the buses, which must therefore outlive it and not be resized.
    std::vector<Vst::AudioBusBuffers> busBuffers (std::vector<Bus>& buses)
    {
        std::vector<Vst::AudioBusBuffers> result (buses.size());
        for (size_t b = 0; b < buses.size(); ++b)
        {
            result[b].numChannels = (int32) buses[b].pointers.size();
            result[b].silenceFlags = 0;
            result[b].channelBuffers32 = buses[b].pointers.data();
        }
        return result;
    }
}

// A non-null processor is the one sign of readiness; the other members are filled only in that
// case.
struct SampleAccurateHost::Connection
{
    Vst::IAudioProcessor* processor = nullptr;
    std::map<juce::String, Vst::ParamID> controllerIds;
    int maximumBlockSize = 0;
    std::vector<Bus> inputs, outputs;
    std::vector<Vst::AudioBusBuffers> inputBuffers, outputBuffers;
};

SampleAccurateHost::SampleAccurateHost (juce::AudioPluginInstance& instance) : connection (std::make_unique<Connection>())
{
    auto* component = vst3ComponentOf (instance);
    // A block size of 0 marks an instance that was not prepared. The component is tested before it
    // is asked, and a successful query adds a reference that the destructor gives back.
    if (component == nullptr || instance.getBlockSize() <= 0
        || component->queryInterface (Vst::IAudioProcessor::iid, (void**) &connection->processor) != kResultOk)
    {
        // Keeps isReady false and stops the destructor from releasing a reference that was not
        // obtained.
        connection->processor = nullptr;
        return;
    }

    connection->controllerIds = midiControllerParameters (instance);
    connection->maximumBlockSize = instance.getBlockSize();
    connection->inputs = makeBuses (instance, true, connection->maximumBlockSize);
    connection->outputs = makeBuses (instance, false, connection->maximumBlockSize);
    // Has to follow the two makeBuses calls, as it takes addresses from the finished buses.
    connection->inputBuffers = busBuffers (connection->inputs);
    connection->outputBuffers = busBuffers (connection->outputs);
}

// The instance must still be loaded here; in run the host is declared after it and so goes first.
SampleAccurateHost::~SampleAccurateHost()
{
    if (connection->processor != nullptr)
        connection->processor->release();
}

bool SampleAccurateHost::isReady() const { return connection->processor != nullptr; }

bool SampleAccurateHost::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    const int length = buffer.getNumSamples();
    // The bus buffers hold maximumBlockSize samples, so a longer block would run past them. The
    // caller's buffer stays unchanged.
    if (! isReady() || length > connection->maximumBlockSize)
        return false;

    EventList events, outputEvents;
    ParameterChanges changes, outputChanges;
    // In the loop addMessage stands before the && so that it runs for every message: after one
    // without a parameter, the rest must still be delivered. Positions outside the block are
    // skipped and do not count as failures.
    bool delivered = true;
    for (const auto metadata : midi)
        if (metadata.samplePosition >= 0 && metadata.samplePosition < length)
            delivered = addMessage (metadata.getMessage(), metadata.samplePosition, events, changes, connection->controllerIds)
                        && delivered;

    // The plug-in gets writable pointers to the inputs, so they are silenced again before each
    // call.
    for (auto& bus : connection->inputs)
        for (auto& channel : bus.channels)
            std::fill (channel.begin(), channel.end(), 0.0f);

    // Hosts hand their output buffers over as they are, holding whatever
    // was there before: the plug-in must write every sample.
    int outputChannel = 0;
    // Buffer channels are numbered across the enabled buses: with two stereo buses, 0 and 1 go to
    // the first, 2 and 3 to the second. A disabled bus uses up no number.
    for (auto& bus : connection->outputs)
        if (bus.enabled)
            for (auto& samples : bus.channels)
                if (outputChannel < buffer.getNumChannels())
                    std::copy_n (buffer.getReadPointer (outputChannel++), length, samples.data());

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = length;
    // Disabled buses are counted too, which keeps the plug-in's bus indices in line with these
    // arrays.
    data.numInputs = (int32) connection->inputBuffers.size();
    data.numOutputs = (int32) connection->outputBuffers.size();
    data.inputs = connection->inputBuffers.data();
    data.outputs = connection->outputBuffers.data();
    data.inputParameterChanges = &changes;
    // Collected because the plug-in may write to them, then dropped on return like outputEvents.
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &events;
    data.outputEvents = &outputEvents;
    const bool processed = connection->processor->process (data) == kResultOk;

    // Walks the buses in the same order as the copy before the call, so each channel returns to
    // its own place. It runs even when the plug-in refused the block.
    int channel = 0;
    for (auto& bus : connection->outputs)
        if (bus.enabled)
            for (auto& samples : bus.channels)
                if (channel < buffer.getNumChannels())
                    buffer.copyFrom (channel++, 0, samples.data(), length);

    return processed && delivered;
}
