#pragma once

#include "engine/InstrumentParameters.h"

// What MIDI controllers ask of the world outside the engine. Called on the
// audio thread, in the middle of handling a message: an implementation may
// neither allocate nor lock nor wait.
class ControllerSink
{
public:
    virtual ~ControllerSink() = default;

    // A controller that sets a parameter, as a user edit would (0..1 across
    // the parameter's range). The engine reads the new value back through its
    // parameter view, so the write must land there before this returns.
    virtual void writeParameter (InstrumentParameters::Param parameter, float normalisedValue) = 0;

    // Controller 104: randomise the resonator. The randomisation writes the
    // settings, which the audio thread must not do; the caller only requests it.
    virtual void requestRandomise() = 0;
};
