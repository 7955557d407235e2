#pragma once

#include <juce_core/juce_core.h>

// Opens the plug-in's editor in a real window (an X display is needed; under
// Xvfb, tools/with-display.sh provides one), plays a held chord on an audio
// thread of its own in real time so that the meters and lights move, and
// after the given time saves what the window shows as a PNG.
struct EditorScreenshotOptions
{
    juce::File output;
    bool driverPage = false;
    double seconds = 2.0;
    int excitationType = 0;  // 0: the plug-in's default
};

int saveEditorScreenshot (const EditorScreenshotOptions& options);
