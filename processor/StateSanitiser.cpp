#include "processor/StateSanitiser.h"

#include <cmath>
#include <limits>

#include "processor/ParameterIDs.h"

namespace StateSanitiser
{
    namespace
    {
        const juce::Identifier paramType { "PARAM" };
        const juce::Identifier paramId { "id" };
        const juce::Identifier paramValue { "value" };

        // True when the text holds an exponent of more than nine digits
        // (leading zeros aside). The framework's number parser gathers the
        // exponent in an int, which such a text overflows; no value of ours
        // is written that way.
        bool hasOverlongExponent (const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                if (c != 'e' && c != 'E')
                    continue;

                if (*p == '+' || *p == '-')
                    ++p;

                while (*p == '0')
                    ++p;

                int digits = 0;
                for (; p.isDigit(); ++p)
                    if (++digits > 9)
                        return true;
            }

            return false;
        }

        // Tree values loaded from XML are text; the var's double conversion
        // reads "nan", "inf" and overflowing exponents as non-finite numbers.
        // A text the framework cannot parse safely reads as not a number.
        double readLoadedNumber (const juce::var& value)
        {
            if (value.isString() && hasOverlongExponent (value.toString()))
                return std::numeric_limits<double>::quiet_NaN();

            return (double) value;
        }

        double heldInDomain (const juce::var& value, const ParameterIDs::PropertySpec& spec)
        {
            const auto number = readLoadedNumber (value);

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

                if (! state.hasProperty (name))
                    continue;

                // A text is cut after its first characters (code points, as
                // the notes box counts them), whatever their bytes.
                if (spec.kind == PropertyKind::text)
                {
                    const auto text = state.getProperty (name).toString();

                    if (text.length() > (int) spec.maximum)
                        state.setProperty (name, text.substring (0, (int) spec.maximum), nullptr);

                    continue;
                }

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
                // would pass through that clamp. The framework reads the value
                // as a float first, so a finite value beyond the float range
                // (whose conversion is undefined) is clamped here already.
                const auto number = readLoadedNumber (child.getProperty (paramValue));

                if (! std::isfinite (number))
                    child.setProperty (paramValue, (double) spec->defaultValue, nullptr);
                else if (std::abs (number) > (double) std::numeric_limits<float>::max())
                    child.setProperty (paramValue, (double) (number > 0.0 ? spec->maximum : spec->minimum), nullptr);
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
