#include "processor/SkarnvelAudioProcessor.h"

void SkarnvelAudioProcessor::setDefaultStateProperties()
{
    using namespace ParameterIDs;
    auto& state = apvts.state;

    // "strikehostsync" joined the switches late and is written after them; the
    // rest follow the declared order (spring positions interleaved per spring).
    for (auto* switchId : { &etype, &gdtype, &eqon, &vcfon, &wahon, &polyon, &filtmodwheelon,
                            &cutoffenvon, &gdon, &hostsyncon, &lfo2on, &addlfos, &strikehostsync })
        state.setProperty (*switchId, (int) findPropertySpec (*switchId)->defaultValue, nullptr);

    for (auto& property : statePropertyTable)
        if (property.kind == PropertyKind::real)
            state.setProperty (*property.identifier, property.defaultValue, nullptr);

    for (int k = 0; k < numSprings; ++k)
        state.setProperty (springOn (k), (int) findPropertySpec (springOn (k))->defaultValue, nullptr);
}
