#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateTreeAccess.h"

void SkarnvelAudioProcessor::loadDefaultInstrument()
{
    using namespace ParameterIDs;

    // A host save sees the instrument before or after, never half reset.
    const StateTreeAccess access (*this);
    setStateChangeInProgress (true);

    // A parameter moved just before may not have reached the tree yet (the
    // framework writes values into it from a timer). Writing its default into
    // a tree that still holds the default would change nothing, and the
    // parameter would keep its moved value: flush first.
    apvts.copyState();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& parameter = parameterTable[(size_t) i];
        auto value = apvts.getParameterAsValue (parameter.id);

        if (parameter.kind == ParameterKind::integer)
            value = (int) parameter.defaultValue;
        else
            value = (double) parameter.defaultValue;
    }

    setDefaultStateProperties();
    apvts.state.setProperty (currentpreset, 0, nullptr);

    // The notes of the preset left behind do not describe this sound: kept,
    // they would come back beside "Default Instrument" after a reopen or a
    // host restore, and a Save As would file them with a new preset. Written
    // after the number, so that no loaded preset is marked by it.
    apvts.state.setProperty (presetnotes, findPropertySpec (presetnotes)->defaultText, nullptr);

    setStateChangeInProgress (false);
}
