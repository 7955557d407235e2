#include "processor/StateSanitiser.h"

#include <cmath>

#include "processor/ParameterIDs.h"

namespace StateSanitiser
{
    namespace
    {
        const juce::Identifier paramType { "PARAM" };
        const juce::Identifier paramId { "id" };
        const juce::Identifier paramValue { "value" };

        // Tree values loaded from XML are text; the var's double conversion
        // reads "nan", "inf" and overflowing exponents as non-finite numbers.
        double heldInDomain (const juce::var& value, const ParameterIDs::PropertySpec& spec)
        {
            const auto number = (double) value;

            if (! std::isfinite (number))
                return spec.defaultValue;

            return juce::jlimit (spec.minimum, spec.maximum, number);
        }

        void sanitiseProperties (juce::ValueTree& state)
        {
            using ParameterIDs::PropertyKind;

            for (const auto& spec : ParameterIDs::statePropertyTable)
            {
                const auto& name = *spec.identifier;

                if (spec.kind == PropertyKind::text || ! state.hasProperty (name))
                    continue;

                const auto held = heldInDomain (state.getProperty (name), spec);

                // Readers truncate through the var's int conversion, so the
                // integer written here is what they would have read.
                if (spec.kind == PropertyKind::integer)
                    state.setProperty (name, (int) held, nullptr);
                else
                    state.setProperty (name, held, nullptr);
            }
        }

        const ParameterIDs::ParameterSpec* findParameter (const juce::String& id)
        {
            for (const auto& spec : ParameterIDs::parameterTable)
                if (id == spec.id)
                    return &spec;

            return nullptr;
        }

        void sanitiseParameters (juce::ValueTree& state)
        {
            for (auto child : state)
            {
                if (! child.hasType (paramType) || ! child.hasProperty (paramValue))
                    continue;

                const auto* spec = findParameter (child.getProperty (paramId).toString());

                if (spec == nullptr)
                    continue;

                // Out-of-range finite values are clamped by the parameter's own
                // range when the framework connects it; only a non-finite value
                // would pass through that clamp.
                if (! std::isfinite ((double) child.getProperty (paramValue)))
                    child.setProperty (paramValue, (double) spec->defaultValue, nullptr);
            }
        }
    }

    void sanitiseLoadedState (juce::ValueTree& state)
    {
        if (! state.isValid())
            return;

        sanitiseProperties (state);
        sanitiseParameters (state);
    }
}
