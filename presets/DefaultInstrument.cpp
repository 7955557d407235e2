#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateTreeAccess.h"

void SkarnvelAudioProcessor::loadDefaultInstrument()
{
    using namespace ParameterIDs;

    // A host save sees the instrument before or after, never half reset.
    const StateTreeAccess access (*this);
    setStateChangeInProgress (true);

    // Each parameter, its raw value and the tree at once (the integer ones as
    // integers); the host hears of them once the access is released.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& parameter = parameterTable[(size_t) i];

        if (parameter.kind == ParameterKind::integer)
            access.writePlainParameter ((Param) i, (int) parameter.defaultValue);
        else
            access.writePlainParameter ((Param) i, (double) parameter.defaultValue);
    }

    setDefaultStateProperties();
    // No file: a host restoring this state names no preset.
    apvts.state.setProperty (presetfile, juce::String(), nullptr);
    apvts.state.setProperty (currentpreset, 0, nullptr);

    // The notes of the preset left behind do not describe this sound: kept,
    // they would come back beside "Default Instrument" after a reopen or a
    // host restore, and a Save As would file them with a new preset. Written
    // after the number, so that no loaded preset is marked by it.
    apvts.state.setProperty (presetnotes, findPropertySpec (presetnotes)->defaultText, nullptr);

    setStateChangeInProgress (false);
}
