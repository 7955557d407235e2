/*
 * Turns the parameter table into what the framework and the engine work with: string names, the
 * host's parameters and the raw values the engine reads. Index i means the same parameter in all
 * of them. bindParameterPointers can only run once apvts holds the parameters from
 * createParameterLayout, because it looks them up by ID.
 */
#include "processor/SkarnvelAudioProcessor.h"

namespace ParameterIDs
{
    namespace
    {
        struct NameStrings
        {
            NameStrings()
            {
                for (size_t i = 0; i < parameterTable.size(); ++i)
                {
                    ids[i] = parameterTable[i].id;
                    names[i] = parameterTable[i].displayName;
                }
            }

            std::array<juce::String, numParameters> ids, names;
        };

        const NameStrings& nameStrings()
        {
            // Built on the first call, so the names are ready even during another file's static
            // initialisation; C++ makes simultaneous first callers wait.
            static const NameStrings strings;
            return strings;
        }
    }

    const juce::String& id (Param p)          { return nameStrings().ids[(size_t) p]; }
    const juce::String& displayName (Param p) { return nameStrings().names[(size_t) p]; }

    const PropertySpec* findPropertySpec (const juce::Identifier& identifier)
    {
        for (auto& property : statePropertyTable)
            if (*property.identifier == identifier)
                return &property;

        return nullptr;
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout SkarnvelAudioProcessor::createParameterLayout()
{
    using namespace ParameterIDs;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve (numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        const auto& s = spec (p);

        // An integer row's step and skew are not passed on: gatelfo1host becomes 1..4, default 2,
        // in whole steps.
        if (s.kind == ParameterKind::integer)
            parameters.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id (p), 1 }, displayName (p),
                                                                             (int) s.minimum, (int) s.maximum, (int) s.defaultValue));
        else
            parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id (p), 1 }, displayName (p),
                                                                               juce::NormalisableRange<float> (s.minimum, s.maximum, s.step, s.skew),
                                                                               s.defaultValue));
    }

    return { parameters.begin(), parameters.end() };
}

void SkarnvelAudioProcessor::bindParameterPointers()
{
    for (int i = 0; i < ParameterIDs::numParameters; ++i)
    {
        // The framework returns null for an unknown ID. Otherwise the pointer leads to an atomic
        // it keeps up to date, valid as long as apvts lives.
        rawParameterValues[(size_t) i] = apvts.getRawParameterValue (ParameterIDs::id ((ParameterIDs::Param) i));
        jassert (rawParameterValues[(size_t) i] != nullptr);
    }

    SynthEngine::ParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rawParameterValues[i];
    synth.bindParameters (values);
}
