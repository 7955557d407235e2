/*
 * Carries a hosted VST3 component's state to and from plain bytes through a stream in memory. get
 * hands getState an empty stream and copies out what was written; set fills a stream with the
 * given bytes and hands it to setState. Each call uses a new stream, starting at position 0.
 */
#include "support/Vst3ComponentState.h"

#include "support/Vst3Host.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace
{
    using namespace Steinberg;

    // A host's memory stream: sizeable, as most hosts' are, so the wrapper
    // takes its usual path. It lives on the caller's stack; the plug-in's
    // references never delete it.
    class BlockStream final : public IBStream, public ISizeableStream
    {
    public:
        BlockStream() = default;
        BlockStream (const void* data, size_t size)
            : bytes (static_cast<const char*> (data), static_cast<const char*> (data) + size) {}

        const std::vector<char>& contents() const { return bytes; }

        tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
        {
            // Both bases derive from FUnknown, so a request for it goes through IBStream: a direct
            // cast would be ambiguous, and the object must answer with the same pointer each time.
            if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
                *object = static_cast<IBStream*> (this);
            else if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
                *object = static_cast<ISizeableStream*> (this);
            else
            {
                *object = nullptr;
                return kNoInterface;
            }

            addRef();
            return kResultOk;
        }

        uint32 PLUGIN_API addRef() override { return (uint32) ++references; }
        uint32 PLUGIN_API release() override { return (uint32) --references; }

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            // Clamped to what is left: with 10 bytes, position 8 and a request for 4, count is 2.
            // Past the end the difference is negative and count is 0.
            const auto count = (size_t) std::clamp<int64> ((int64) bytes.size() - position, 0, std::max<int32> (numBytes, 0));
            if (count > 0)
                std::memcpy (buffer, bytes.data() + position, count);
            position += (int64) count;
            if (numBytesRead != nullptr)
                *numBytesRead = (int32) count;
            // A short or empty read still succeeds; numBytesRead tells the caller how much came.
            return kResultOk;
        }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return kInvalidArgument;
            const auto end = (size_t) position + (size_t) numBytes;
            // Grows only when the write passes the end: 4 bytes at position 2 of 10 keep the size
            // at 10, at position 8 they make it 12. A gap left by seeking past the end is filled
            // with zeros.
            if (end > bytes.size())
                bytes.resize (end);
            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position = (int64) end;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return kResultOk;
        }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            // Modes other than set and current count from the end, so -4 on 10 bytes lands on 6.
            const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) bytes.size();
            if (base + pos < 0)
                return kInvalidArgument;
            position = base + pos;
            if (result != nullptr)
                *result = position;
            return kResultOk;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            if (pos == nullptr)
                return kInvalidArgument;
            *pos = position;
            return kResultOk;
        }

        tresult PLUGIN_API getStreamSize (int64& size) override
        {
            size = (int64) bytes.size();
            return kResultOk;
        }

        tresult PLUGIN_API setStreamSize (int64 size) override
        {
            // The position stays where it was, even when the stream shrinks below it; read and
            // write both cope with that.
            bytes.resize ((size_t) std::max<int64> (size, 0));
            return kResultOk;
        }

    private:
        std::vector<char> bytes;
        int64 position = 0;
        std::atomic<int> references { 1 };
    };
}

namespace Vst3ComponentState
{
    juce::MemoryBlock get (juce::AudioPluginInstance& instance)
    {
        auto* component = vst3ComponentOf (instance);
        BlockStream stream;

        // An empty block means no component or a failed getState, but also a state of no bytes.
        if (component == nullptr || component->getState (&stream) != kResultOk)
            return {};

        return juce::MemoryBlock (stream.contents().data(), stream.contents().size());
    }

    bool set (juce::AudioPluginInstance& instance, const void* data, size_t size)
    {
        auto* component = vst3ComponentOf (instance);
        BlockStream stream (data, size);
        return component != nullptr && component->setState (&stream) == kResultTrue;
    }
}
