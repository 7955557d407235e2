#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

TEST (ParameterTable, Placeholder)
{
    SkarnvelAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 94);
}
