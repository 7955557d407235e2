#pragma once

#include <algorithm>

// The last block levels of one meter, covering about one editor poll: the
// published level is the peak over the ring, so a short burst is not missed
// between two polls.
struct MeterHistory
{
    static constexpr int capacity = 100;

    float values[capacity] {};
    int length = 5;
    int writeIndex = 0;

    void push (float value) noexcept
    {
        values[writeIndex] = value;
        if (++writeIndex >= length)
            writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (values, values + capacity, 0.0f);
        writeIndex = 0;
    }

    void setLength (int newLength) noexcept
    {
        length = std::clamp (newLength, 1, capacity - 1);
        clear();
    }
};

inline float peakOfBuffer (const MeterHistory& history) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < history.length; ++i)
        peak = std::max (peak, history.values[i]);
    return peak;
}
