/*
 * Feeds trees that hold text to StateSanitiser::sanitiseLoadedState and checks what it leaves
 * behind. The function works in place, so a test builds a tree, calls it once and reads the same
 * tree back. Root properties and PARAM children follow different rules: in the cases here a known
 * numeric root property is held in its range and turned into a number, while a parameter's value
 * is replaced when it is not finite or does not fit a float. Absent entries are not filled in, and
 * unknown ones keep their text.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "processor/StateSanitiser.h"

namespace
{
    // Loaded trees hold text, as after reading XML.
    juce::ValueTree treeWith (const juce::Identifier& property, const juce::String& text)
    {
        juce::ValueTree tree (ParameterIDs::treeType);
        tree.setProperty (property, text, nullptr);
        return tree;
    }

    // Shaped like a parameter's entry in the parameter state: type PARAM with an id and a value.
    // The value stays text, so "nan" or "1e300" reaches the sanitiser unparsed.
    juce::ValueTree paramChild (const juce::String& id, const juce::String& value)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        return child;
    }

    // The identifier is held by pointer to the one in ParameterIDs, so the same object serves to
    // write, read back and look up the property.
    struct PropertyCase
    {
        const juce::Identifier* property;
        const char* loaded;
        double expected;
    };
}

TEST (StateSanitiser, HoldsEveryKnownPropertyInItsDomain)
{
    using namespace ParameterIDs;

    // Finite numbers go to the nearest end of the range, but non-finite ones take the property's
    // default: etype "9" becomes 5, while "-inf" becomes 4 and not 1. "1e999" is too large for a
    // double and counts as infinite, so bar1stiffness gets its default 10 and not the maximum 100.
    // Integers lose their fraction, so "2.9" gives 2. For eqon "inf" the default and the maximum
    // are both 1, so that row cannot tell the two rules apart.
    const PropertyCase cases[] = {
        { &etype, "3", 3.0 },
        { &etype, "0", 1.0 },
        { &etype, "9", 5.0 },
        { &etype, "nan", 4.0 },
        { &etype, "-inf", 4.0 },
        { &etype, "2.9", 2.0 },
        { &gdtype, "7", 2.0 },
        { &gdtype, "0", 1.0 },
        { &eqon, "5", 1.0 },
        { &eqon, "-2", 0.0 },
        { &eqon, "inf", 1.0 },
        { &spring7on, "0", 0.0 },
        { &currentpreset, "-4", 0.0 },
        { &currentpreset, "12", 12.0 },
        { &mpemode, "3", 1.0 },
        { &bar0stiffness, "250", 100.0 },
        { &bar3stiffness, "-1", 0.0 },
        { &bar2stiffness, "nan", 15.0 },
        { &bar1stiffness, "1e999", 10.0 },
        { &bar4stiffness, "42.5", 42.5 },
        { &spring3pos1, "1.5", 1.0 },
        { &spring3pos2, "-0.5", 0.0 },
        { &spring9pos2, "NaN", 0.48 },
        { &spring0pos1, "0.25", 0.25 },
    };

    for (const auto& c : cases)
    {
        auto tree = treeWith (*c.property, c.loaded);
        StateSanitiser::sanitiseLoadedState (tree);

        const auto& value = tree.getProperty (*c.property);
        SCOPED_TRACE (c.property->toString() + " loaded as " + c.loaded);
        EXPECT_DOUBLE_EQ ((double) value, c.expected);

        // Integers come back as integers, rigidities and positions as doubles.
        const auto kind = findPropertySpec (*c.property)->kind;
        // A value left as text is neither int nor double, so one of these two checks fails for it
        // whichever kind the property has. The cast above would not notice, since the text "3"
        // also reads as 3.0.
        EXPECT_EQ (value.isInt(), kind == PropertyKind::integer);
        EXPECT_EQ (value.isDouble(), kind == PropertyKind::real);
    }
}

TEST (StateSanitiser, LeavesNotesUnknownAndAbsentPropertiesAlone)
{
    juce::ValueTree tree (ParameterIDs::treeType);
    tree.setProperty (ParameterIDs::presetnotes, "nan", nullptr);
    tree.setProperty ("somethingnew", "inf", nullptr);
    tree.setProperty (ParameterIDs::etype, "2", nullptr);

    StateSanitiser::sanitiseLoadedState (tree);

    // Notes are free text, in which "nan" is an ordinary word and not a failed number.
    EXPECT_EQ (tree.getProperty (ParameterIDs::presetnotes).toString(), "nan");
    EXPECT_EQ (tree.getProperty ("somethingnew").toString(), "inf");
    EXPECT_FALSE (tree.hasProperty (ParameterIDs::gdtype));
    EXPECT_FALSE (tree.hasProperty (ParameterIDs::bar0stiffness));
    // Three properties went in and three must come out, which also rules out defaults added under
    // names not checked above.
    EXPECT_EQ (tree.getNumProperties(), 3);
    // Rewriting a value keeps the property's place in the document order.
    EXPECT_EQ (tree.getPropertyName (2), ParameterIDs::etype);
}

TEST (StateSanitiser, NonFiniteParameterValuesTakeTheParameterDefault)
{
    using namespace ParameterIDs;

    juce::ValueTree tree (treeType);
    tree.appendChild (paramChild ("cutoff", "nan"), nullptr);
    tree.appendChild (paramChild ("delaynote", "-inf"), nullptr);
    tree.appendChild (paramChild ("bar0gain", "55.5"), nullptr);
    tree.appendChild (paramChild ("drive", "900"), nullptr);     // the parameter's range clamps it
    tree.appendChild (paramChild ("unknown", "nan"), nullptr);
    // An entry with an id but no value must not gain one, so the last check asks for absence and
    // not for a default.
    juce::ValueTree withoutValue ("PARAM");
    withoutValue.setProperty ("id", "resonance", nullptr);
    tree.appendChild (withoutValue, nullptr);

    StateSanitiser::sanitiseLoadedState (tree);

    EXPECT_DOUBLE_EQ ((double) tree.getChild (0).getProperty ("value"), (double) spec (cutoff).defaultValue);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (1).getProperty ("value"), (double) spec (delaynote).defaultValue);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (2).getProperty ("value"), 55.5);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (3).getProperty ("value"), 900.0);
    EXPECT_EQ (tree.getChild (4).getProperty ("value").toString(), "nan");
    EXPECT_FALSE (tree.getChild (5).hasProperty ("value"));
}

TEST (StateSanitiser, NumbersTheFrameworkCannotParseSafelyTakeDefaults)
{
    using namespace ParameterIDs;

    // Exponents long enough to overflow the parser's exponent count read as
    // not a number; long runs of leading zeros are harmless and kept.
    const PropertyCase cases[] = {
        { &bar0stiffness, "1e99999999999", 20.0 },
        { &bar0stiffness, "5E-1234567890123", 20.0 },
        { &etype, "2e+00000000000000000000", 2.0 },
        { &spring0pos1, "2.5e-0000000000000000001", 0.25 },
    };

    for (const auto& c : cases)
    {
        auto tree = treeWith (*c.property, c.loaded);
        StateSanitiser::sanitiseLoadedState (tree);
        EXPECT_DOUBLE_EQ ((double) tree.getProperty (*c.property), c.expected) << c.loaded;
    }

    // Parameter values must also fit a float, whose largest value is about 3.4e38. 1e300 is a
    // finite double but too large, so it goes to the range's maximum, and -1e39 to the minimum.
    // 3e38 still fits and is kept, far outside the range as it is.
    juce::ValueTree tree (treeType);
    tree.appendChild (paramChild ("cutoff", "3e77777777777"), nullptr);
    tree.appendChild (paramChild ("drive", "1e300"), nullptr);
    tree.appendChild (paramChild ("eqlowgain", "-1e39"), nullptr);
    tree.appendChild (paramChild ("bar0gain", "3e38"), nullptr);
    StateSanitiser::sanitiseLoadedState (tree);

    EXPECT_DOUBLE_EQ ((double) tree.getChild (0).getProperty ("value"), (double) spec (cutoff).defaultValue);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (1).getProperty ("value"), (double) spec (drive).maximum);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (2).getProperty ("value"), (double) spec (eqlowgain).minimum);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (3).getProperty ("value"), 3e38);  // still a float
}

TEST (StateSanitiser, AnInvalidTreeIsIgnored)
{
    juce::ValueTree invalid;
    // A default-constructed tree refers to no data. The call must return without giving it a type
    // or properties.
    StateSanitiser::sanitiseLoadedState (invalid);
    EXPECT_FALSE (invalid.isValid());
}
