/*
 * Ticks the render smoothers before testing soundActive, so they advance even in silence.
 */
#include "processor/SkarnvelAudioProcessor.h"

void SkarnvelAudioProcessor::renderFrame (FrameMeters&, float (&)[numOutputs])
{
    tickRenderSmoothers();

    if (! soundActive)
        return;
}
