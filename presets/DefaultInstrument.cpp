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

    setStateChangeInProgress (false);
}
