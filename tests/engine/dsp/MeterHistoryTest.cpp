#include <gtest/gtest.h>

#include "engine/dsp/MeterHistory.h"

TEST (MeterHistory, PeakCoversOnlyTheRingLength)
{
    MeterHistory history;
    history.setLength (5);
    EXPECT_EQ (peakOfBuffer (history), 0.0f);
    for (const float v : { 0.2f, 0.7f, 0.1f })
        history.push (v);
    EXPECT_EQ (peakOfBuffer (history), 0.7f);

    // Values past the length do not count.
    history.values[50] = 9.0f;
    EXPECT_EQ (peakOfBuffer (history), 0.7f);

    // The ring wraps at its length: five more pushes overwrite everything.
    for (int i = 0; i < 5; ++i)
        history.push (0.05f);
    EXPECT_EQ (history.writeIndex, 3);
    EXPECT_EQ (peakOfBuffer (history), 0.05f);

    // Levels are never negative; a stray negative value reads as silence.
    history.clear();
    history.values[2] = -1.0f;
    EXPECT_EQ (peakOfBuffer (history), 0.0f);
}
