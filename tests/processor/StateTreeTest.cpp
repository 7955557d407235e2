/*
 * Builds a real SkarnvelAudioProcessor in each test and examines the root properties of its
 * apvts.state. The tests fix three things: what a fresh tree holds and in which order, that the
 * numbers survive a trip through XML, where they turn into text, and which properties
 * setDefaultStateProperties resets. Expected values are written out here as well as compared with
 * ParameterIDs::statePropertyTable, so a default changed in the table alone still fails a test.
 */
#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // The root's attributes of a fresh processor, in the order they were set.
    const char* const freshAttributeOrder =
        "currentpreset presetnotes mpemode etype gdtype eqon vcfon wahon polyon filtmodwheelon cutoffenvon gdon "
        "hostsyncon lfo2on addlfos strikehostsync bar0stiffness bar1stiffness bar2stiffness bar3stiffness bar4stiffness "
        "spring0pos1 spring0pos2 spring1pos1 spring1pos2 spring2pos1 spring2pos2 spring3pos1 spring3pos2 spring4pos1 "
        "spring4pos2 spring5pos1 spring5pos2 spring6pos1 spring6pos2 spring7pos1 spring7pos2 spring8pos1 spring8pos2 "
        "spring9pos1 spring9pos2 spring0on spring1on spring2on spring3on spring4on spring5on spring6on spring7on "
        "spring8on spring9on";
}

TEST (StateTree, FreshTreeHoldsTheDefaultsInConstructorOrder)
{
    SkarnvelAudioProcessor processor;
    const auto& state = processor.apvts.state;
    EXPECT_EQ (state.getType().toString(), "APVTSSkarnvelpluginin");

    const auto expectedOrder = juce::StringArray::fromTokens (freshAttributeOrder, " ", "");
    // Both counts are asserted before the loop, because comparing the names by index only means
    // something when the two lists have the same length.
    ASSERT_EQ (state.getNumProperties(), 51);
    ASSERT_EQ (expectedOrder.size(), 51);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ (state.getPropertyName (i).toString(), expectedOrder[i]) << i;

    int paramChildren = 0;
    // Parameters live in PARAM children, apart from the root's own properties, so they are counted
    // separately and children of other types are passed over.
    for (auto child : state)
        paramChildren += child.hasType ("PARAM") ? 1 : 0;
    EXPECT_EQ (paramChildren, 94);

    // A fresh tree holds native numbers. The type is checked as well as the value, because text
    // would pass the casts below just the same.
    EXPECT_TRUE (state["currentpreset"].isInt());
    EXPECT_EQ (state["presetnotes"].toString(), "Preset notes");
    EXPECT_TRUE (state["etype"].isInt());
    EXPECT_EQ ((int) state["etype"], 4);
    EXPECT_EQ ((int) state["gdtype"], 1);
    EXPECT_EQ ((int) state["eqon"], 1);
    EXPECT_TRUE (state["bar0stiffness"].isDouble());

    const double stiffness[] = { 20.0, 10.0, 15.0, 10.0, 15.0 };
    for (int bar = 0; bar < 5; ++bar)
        EXPECT_DOUBLE_EQ ((double) state[ParameterIDs::barStiffness (bar)], stiffness[bar]);

    // One entry per spring, used for both of its ends: spring 4 starts with pos1 and pos2 at 0.74.
    const double positions[] = { 0.7, 0.4, 0.72, 0.42, 0.74, 0.44, 0.76, 0.46, 0.78, 0.48 };
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_DOUBLE_EQ ((double) state[ParameterIDs::springPos1 (k)], positions[k]);
        EXPECT_DOUBLE_EQ ((double) state[ParameterIDs::springPos2 (k)], positions[k]);
        EXPECT_EQ ((int) state[ParameterIDs::springOn (k)], 1);
    }

    // Every declared identifier is present and holds the table's default.
    for (auto& property : ParameterIDs::statePropertyTable)
        if (property.kind != ParameterIDs::PropertyKind::text)
            EXPECT_DOUBLE_EQ ((double) state[*property.identifier], property.defaultValue) << property.identifier->toString();
}

TEST (StateTree, TextValuesFromXmlReadLikeTheWrittenNumbers)
{
    SkarnvelAudioProcessor processor;
    // copyState returns a separate copy, so the processor's own tree keeps its native numbers and
    // can serve as the reference below.
    const auto xml = processor.apvts.copyState().createXml();
    const auto restored = juce::ValueTree::fromXml (*xml);

    // Shows that the trip really turned the number into text. Without that the comparisons below
    // would only compare numbers with numbers.
    EXPECT_TRUE (restored["etype"].isString());
    for (auto& property : ParameterIDs::statePropertyTable)
    {
        // The loop skips the text property, which has no number to compare. The real values must
        // come back to within a few units in the last place, so the XML has to carry enough
        // digits.
        const auto& id = *property.identifier;
        if (property.kind == ParameterIDs::PropertyKind::integer)
            EXPECT_EQ ((int) restored[id], (int) processor.apvts.state[id]) << id.toString();
        else if (property.kind == ParameterIDs::PropertyKind::real)
            EXPECT_DOUBLE_EQ ((double) restored[id], (double) processor.apvts.state[id]) << id.toString();
    }

    // The same reading with text written by hand, independent of how the processor's XML formats
    // its numbers.
    juce::ValueTree withText ("APVTSSkarnvelpluginin");
    withText.setProperty ("etype", "4", nullptr);
    withText.setProperty ("bar0stiffness", "20.0", nullptr);
    EXPECT_EQ ((int) withText["etype"], 4);
    EXPECT_DOUBLE_EQ ((double) withText["bar0stiffness"], 20.0);
    EXPECT_EQ ((int) withText["gdon"], 0);  // absent reads as 0
}

TEST (StateTree, DefaultsResetSettingsButKeepPresetSelectionNotesAndMpe)
{
    SkarnvelAudioProcessor processor;
    auto& state = processor.apvts.state;
    // The first three properties must survive the reset. The others are set away from their
    // defaults so that a reset shows: etype 2 against 4, bar3stiffness 77 against 10, spring4pos2
    // 0.1 against 0.74 and spring9on 0 against 1.
    state.setProperty ("currentpreset", 7, nullptr);
    state.setProperty ("presetnotes", "A dark pad", nullptr);
    state.setProperty ("mpemode", 1, nullptr);
    state.setProperty ("etype", 2, nullptr);
    state.setProperty ("bar3stiffness", 77.0, nullptr);
    state.setProperty ("spring4pos2", 0.1, nullptr);
    state.setProperty ("spring9on", 0, nullptr);

    // Writes into the live tree, so the reference taken above sees the result.
    processor.setDefaultStateProperties();

    EXPECT_EQ ((int) state["currentpreset"], 7);
    EXPECT_EQ (state["presetnotes"].toString(), "A dark pad");
    EXPECT_EQ ((int) state["mpemode"], 1);
    EXPECT_EQ ((int) state["etype"], 4);
    EXPECT_DOUBLE_EQ ((double) state["bar3stiffness"], 10.0);
    EXPECT_DOUBLE_EQ ((double) state["spring4pos2"], 0.74);
    EXPECT_EQ ((int) state["spring9on"], 1);
}
