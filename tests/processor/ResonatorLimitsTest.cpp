#include <gtest/gtest.h>

#include "engine/resonator/Resonator.h"
#include "processor/ParameterIDs.h"

// The resonator holds what it is given within the ranges of the rigidity
// dial, the spring sliders and its parameters, and falls back to their
// defaults; it cannot read the shared tables (they carry framework types),
// so its copy must agree with them.

namespace
{
    const ParameterIDs::PropertySpec& property (const juce::Identifier& identifier)
    {
        for (const auto& spec : ParameterIDs::statePropertyTable)
            if (*spec.identifier == identifier)
                return spec;
        ADD_FAILURE() << "no state property " << identifier.toString();
        return ParameterIDs::statePropertyTable[0];
    }

    void expectRange (ParameterIDs::Param p, ResonatorLimits::Range range, double fallback)
    {
        const auto& spec = ParameterIDs::spec (p);
        SCOPED_TRACE (spec.id);
        EXPECT_FLOAT_EQ ((float) range.minimum, spec.minimum);
        EXPECT_FLOAT_EQ ((float) range.maximum, spec.maximum);
        EXPECT_FLOAT_EQ ((float) fallback, spec.defaultValue);
    }
}

TEST (ResonatorLimits, MatchTheStatePropertiesOfBarsAndSprings)
{
    for (int k = 0; k < Resonator::numBars; ++k)
    {
        const auto& spec = property (ParameterIDs::barStiffness (k));
        EXPECT_EQ (ResonatorLimits::rigidity.minimum, spec.minimum);
        EXPECT_EQ (ResonatorLimits::rigidity.maximum, spec.maximum);
        EXPECT_EQ (ResonatorLimits::defaultRigidity[(size_t) k], spec.defaultValue) << "bar " << k;
    }
    for (int s = 0; s < Resonator::numSprings; ++s)
        for (const juce::Identifier* identifier : { &ParameterIDs::springPos1 (s), &ParameterIDs::springPos2 (s) })
        {
            const auto& spec = property (*identifier);
            SCOPED_TRACE (identifier->toString());
            EXPECT_EQ (ResonatorLimits::position.minimum, spec.minimum);
            EXPECT_EQ (ResonatorLimits::position.maximum, spec.maximum);
            EXPECT_EQ (ResonatorLimits::defaultSpringPosition[(size_t) s], spec.defaultValue);
        }
}

TEST (ResonatorLimits, MatchTheResonatorParameters)
{
    using namespace ParameterIDs;
    for (int k = 0; k < Resonator::numBars; ++k)
    {
        expectRange (barSustain (k), ResonatorLimits::sustain, ResonatorLimits::defaultSustain);
        expectRange (barTone (k), ResonatorLimits::tone, ResonatorLimits::defaultTone);
    }
    for (int s = 0; s < Resonator::numSprings; ++s)
    {
        expectRange (springFrequency (s), ResonatorLimits::springFrequency, ResonatorLimits::defaultSpringFrequency);
        expectRange (springDecay (s), ResonatorLimits::springDecay, ResonatorLimits::defaultSpringDecay);
        expectRange (springNonlinearity (s), ResonatorLimits::springNonlinearity,
                     ResonatorLimits::defaultSpringNonlinearity[(size_t) s]);
    }
    expectRange (ParameterIDs::stiffness, ResonatorLimits::springStiffness, ResonatorLimits::defaultSpringStiffness);
    expectRange (ParameterIDs::nonlinear, ResonatorLimits::globalNonlinearity, ResonatorLimits::defaultGlobalNonlinearity);
    expectRange (ParameterIDs::inputmov, ResonatorLimits::inputMovement, ResonatorLimits::defaultInputMovement);
}
