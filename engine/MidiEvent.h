#pragma once

#include <cstdint>

// One incoming MIDI message as plain bytes. Only channel messages matter to
// the engine, so three bytes are kept; `size` is the message's full length,
// so that a short or over-long message can be told apart. It carries no time:
// the engine acts on an event when it is handed one, and the caller renders
// up to the event's sample first.
struct MidiEvent
{
    std::uint8_t bytes[3] {};
    int size = 0;

    static MidiEvent fromBytes (const std::uint8_t* data, int numBytes) noexcept
    {
        MidiEvent event;

        if (data == nullptr || numBytes < 1)
            return event;

        event.size = numBytes;
        for (int i = 0; i < numBytes && i < 3; ++i)
            event.bytes[i] = data[i];

        return event;
    }
};
