#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The programs a VST3 host lists (and Steinberg's validator checks): the
// names the loaded bundle's unit information gives for every program of its
// program lists, asked of the plug-in's component. The framework's hosting
// lists programs only when there is a program-change parameter, which the
// wrapper publishes only for more than one program.
juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& instance);
