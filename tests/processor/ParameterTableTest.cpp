/*
 * Pins the parameter layout that hosts see to a hand-written list of 94 rows, and checks the
 * values that the processor caches from it. The text rows are parsed by readGolden, and the layout
 * test walks them against a freshly constructed processor, so index order, IDs, names, ranges and
 * defaults are compared without help from the production table. The other tests cover what the
 * list can't show: where a skewed range puts its midpoint, that the cached pointers are the
 * state's own atomics, and that integer parameters hold whole numbers. None prepares the processor
 * for playback.
 */
#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    // Index, ID, display name (blanks as '_'), kind, minimum, maximum, default,
    // step, skew: what a host must see, written out independently of the table.
    const char* const goldenParameters =
    "0 bar0gain Bar0Gain float 0 100 30 0.01 1\n"
    "1 bar1gain Bar1Gain float 0 100 30 0.01 1\n"
    "2 bar2gain Bar2Gain float 0 100 30 0.01 1\n"
    "3 bar3gain Bar3Gain float 0 100 30 0.01 1\n"
    "4 bar4gain Bar4Gain float 0 100 30 0.01 1\n"
    "5 drivergain1 DriverGain1 float 0 1 0.3 0.01 1\n"
    "6 drivergain2 DriverGain2 float 0 1 0.3 0.01 1\n"
    "7 drivergain3 DriverGain3 float 0 1 0.6 0.01 1\n"
    "8 drivergain4 DriverGain4 float 0 1 0.6 0.01 1\n"
    "9 drive Drive float 0 100 0 0.01 1\n"
    "10 stringoutpos StringOutpos float 55 90 70 0.01 1\n"
    "11 stringpluckpos StringPluckpos float 0 100 70 0.01 1\n"
    "12 stringsustain StringSustain float 1 15 7 0.01 1\n"
    "13 stringtone StringTone float 10 90 50 0.01 1\n"
    "14 stringinharm StringInharm float 0 100 0 0.01 1\n"
    "15 stringchorus StringChorus float 0 100 0 0.01 1\n"
    "16 sawattack SawAttack float 0 1 0.04 0.01 1\n"
    "17 sawdecay SawDecay float 0 9 0 0.01 1\n"
    "18 sawrelease SawRelease float 0 2 0.2 0.01 1\n"
    "19 sawporta SawPorta float 0 100 20 0.001 1\n"
    "20 sawtone SawTone float 0 100 70 0.01 1\n"
    "21 randepth RanDepth float 0 100 0 0.01 1\n"
    "22 strikerate StrikeRate float 1 55 1 0.01 1.4\n"
    "23 eqlowfreq Low_Freq float 20 500 100 0.01 1\n"
    "24 eqlowgain Low_Gain float -20 10 -5 0.01 1\n"
    "25 eqmidfreq Mid_Freq float 500 5000 1000 0.01 1\n"
    "26 eqmidgain Mid_Gain float -20 10 1 0.01 1\n"
    "27 eqhighfreq High_Freq float 5000 15000 12000 0.01 1\n"
    "28 eqhighgain High_Gain float -20 10 -10 0.01 1\n"
    "29 resonance Resonance float 1 100 70 0.01 1\n"
    "30 cutoff Cutoff float 200 7000 3000 0.01 0.4\n"
    "31 filterattack FilterAttack float 0 1 0.1 0.01 1\n"
    "32 filterdecay FilterDecay float 0.3 6 1 0.01 1\n"
    "33 filtersustain FilterSustain float 0 1 1 0.01 1\n"
    "34 filterrelease FilterRelease float 0 2 0.2 0.01 1\n"
    "35 gatethreshold GateThreshold float 0.2 0.8 0.6 0.01 1\n"
    "36 gatedepth GateDepth float 30 100 100 0.01 1\n"
    "37 gatelfo1 GateLFO1 float 0.5 6 3 0.01 1\n"
    "38 gatelfo1host GateLFO1Host int 1 4 2 1 1\n"
    "39 gatelfo2 GateLFO2 float 0.5 2 0.5 0.01 1\n"
    "40 gatephase GateLFO2phase float 0 90 0 0.01 1\n"
    "41 delaybpm DelayBPM float 60 160 110 0.01 1\n"
    "42 delaynote DelayNote int 1 4 2 1 1\n"
    "43 delayfeedback DelayFeedback float 0 100 40 0.01 1\n"
    "44 delaylevel DelayLevel float 0 100 50 0.01 1\n"
    "45 inputbar InputBar int 0 4 0 1 1\n"
    "46 inputmov InputMov float 0 100 0 0.001 0.4\n"
    "47 nonlinear Nonlinear float 0.2 2 1 0.01 1\n"
    "48 stiffness Stiffness float 0.2 1.5 1 0.01 1\n"
    "49 bar0sustain Bar0Sustain float 1 15 5 0.01 1\n"
    "50 bar1sustain Bar1Sustain float 1 15 5 0.01 1\n"
    "51 bar2sustain Bar2Sustain float 1 15 5 0.01 1\n"
    "52 bar3sustain Bar3Sustain float 1 15 5 0.01 1\n"
    "53 bar4sustain Bar4Sustain float 1 15 5 0.01 1\n"
    "54 bar0tone Bar0Tone float 10 90 60 0.01 1\n"
    "55 bar1tone Bar1Tone float 10 90 60 0.01 1\n"
    "56 bar2tone Bar2Tone float 10 90 60 0.01 1\n"
    "57 bar3tone Bar3Tone float 10 90 60 0.01 1\n"
    "58 bar4tone Bar4Tone float 10 90 60 0.01 1\n"
    "59 bar0mass Bar0mass float 1 12 9 0.01 1\n"
    "60 bar1mass Bar1mass float 1 5 2 0.01 1\n"
    "61 bar2mass Bar2mass float 1 5 2 0.01 1\n"
    "62 bar3mass Bar3mass float 1 4 1 0.01 1\n"
    "63 bar4mass Bar4mass float 1 4 1 0.01 1\n"
    "64 spr0afreq Spr0Afreq float 0 100 20 0.01 1\n"
    "65 spr1afreq Spr1Afreq float 0 100 20 0.01 1\n"
    "66 spr2afreq Spr2Afreq float 0 100 20 0.01 1\n"
    "67 spr3afreq Spr3Afreq float 0 100 20 0.01 1\n"
    "68 spr4afreq Spr4Afreq float 0 100 20 0.01 1\n"
    "69 spr5afreq Spr5Afreq float 0 100 20 0.01 1\n"
    "70 spr6afreq Spr6Afreq float 0 100 20 0.01 1\n"
    "71 spr7afreq Spr7Afreq float 0 100 20 0.01 1\n"
    "72 spr8afreq Spr8Afreq float 0 100 20 0.01 1\n"
    "73 spr9afreq Spr9Afreq float 0 100 20 0.01 1\n"
    "74 spr0nonlin Spr0Nonlin float 0 100 10 0.01 1\n"
    "75 spr1nonlin Spr1Nonlin float 0 100 20 0.01 1\n"
    "76 spr2nonlin Spr2Nonlin float 0 100 30 0.01 1\n"
    "77 spr3nonlin Spr3Nonlin float 0 100 40 0.01 1\n"
    "78 spr4nonlin Spr4Nonlin float 0 100 50 0.01 1\n"
    "79 spr5nonlin Spr5Nonlin float 0 100 40 0.01 1\n"
    "80 spr6nonlin Spr6Nonlin float 0 100 30 0.01 1\n"
    "81 spr7nonlin Spr7Nonlin float 0 100 20 0.01 1\n"
    "82 spr8nonlin Spr8Nonlin float 0 100 10 0.01 1\n"
    "83 spr9nonlin Spr9Nonlin float 0 100 10 0.01 1\n"
    "84 spr0t60 Spr0T60 float 10 100 40 0.01 1\n"
    "85 spr1t60 Spr1T60 float 10 100 40 0.01 1\n"
    "86 spr2t60 Spr2T60 float 10 100 40 0.01 1\n"
    "87 spr3t60 Spr3T60 float 10 100 40 0.01 1\n"
    "88 spr4t60 Spr4T60 float 10 100 40 0.01 1\n"
    "89 spr5t60 Spr5T60 float 10 100 40 0.01 1\n"
    "90 spr6t60 Spr6T60 float 10 100 40 0.01 1\n"
    "91 spr7t60 Spr7T60 float 10 100 40 0.01 1\n"
    "92 spr8t60 Spr8T60 float 10 100 40 0.01 1\n"
    "93 spr9t60 Spr9T60 float 10 100 40 0.01 1\n"    ;

    // One parsed row. The default is in the parameter's own units, as the limits are, not the 0..1
    // value that JUCE stores.
    struct GoldenParameter
    {
        int index;
        juce::String id, name, kind;
        float minimum, maximum, defaultValue, step, skew;
    };

    // Splits each row at single blanks and fills the fields by position, so a column added to the
    // text must be added here at the same place. The rows keep the order of the text.
    std::vector<GoldenParameter> readGolden()
    {
        std::vector<GoldenParameter> rows;
        for (auto& line : juce::StringArray::fromLines (goldenParameters))
        {
            auto fields = juce::StringArray::fromTokens (line, " ", "");
            // Drops the empty line after the last newline, and with it any row that doesn't split
            // into exactly nine fields, such as one with a real blank in its display name. The row
            // count in the layout test is what reveals a dropped row.
            if (fields.size() != 9)
                continue;
            // The underscore turns back into a blank only in the display name: "Low_Freq" is
            // compared as "Low Freq".
            rows.push_back ({ fields[0].getIntValue(), fields[1], fields[2].replace ("_", " "), fields[3],
                              fields[4].getFloatValue(), fields[5].getFloatValue(), fields[6].getFloatValue(),
                              fields[7].getFloatValue(), fields[8].getFloatValue() });
        }
        return rows;
    }
}

// The index column matters as much as the ranges, because a host may address a parameter by its
// position. A parameter inserted in the middle shifts all that follow and fails here from that row
// on.
TEST (ParameterTable, LayoutMatchesGoldenListInHostOrder)
{
    SkarnvelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto golden = readGolden();
    // Both counts are needed: the first catches rows lost in parsing, the second a parameter that
    // has no row, which the loop over the rows would never visit.
    ASSERT_EQ (golden.size(), 94u);
    ASSERT_EQ (parameters.size(), 94);

    for (auto& expected : golden)
    {
        SCOPED_TRACE (expected.id.toStdString());
        // Array's operator[] gives a null pointer for an index out of range, and the cast passes
        // null on, so a missing parameter ends in the assertion below instead of a bad access.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[expected.index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterIndex(), expected.index);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // 100 is the longest name asked for, well above the longest in the list, so nothing is cut
        // before the comparison.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_TRUE (parameter->getLabel().isEmpty());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.minimum);
        EXPECT_FLOAT_EQ (range.end, expected.maximum);
        EXPECT_FLOAT_EQ (range.interval, expected.step);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // getDefaultValue is normalised, so it goes back through the range first: for bar0gain 0.3
        // becomes 30. This also runs the skew, as for cutoff, where the stored default is not
        // simply the linear share of the range.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);

        // Any kind other than "int" is taken as float. The two JUCE classes are siblings under
        // RangedAudioParameter, so each cast fails on the other kind.
        if (expected.kind == "int")
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr);
        else
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
    }
}

// JUCE raises the normalised value to 1 / skew before scaling it. A skew below 1 therefore pulls
// the midpoint down, and one above 1 pushes it up.
TEST (ParameterTable, SkewedRangesPutTheMidpointWhereTheEarExpectsIt)
{
    SkarnvelAudioProcessor processor;
    auto* cutoff = processor.apvts.getParameter ("cutoff");
    auto* strikeRate = processor.apvts.getParameter ("strikerate");

    // The skew of 0.4 gives the exponent 2.5: 0.5 to that power is about 0.1768, and 200 + 6800 *
    // 0.1768 is about 1402, against 3600 for a linear range.
    EXPECT_NEAR (cutoff->convertFrom0to1 (0.5f), 200.0 + 6800.0 * std::pow (0.5, 2.5), 0.01);
    EXPECT_NEAR (cutoff->convertFrom0to1 (0.5f), 1402.0, 0.5);
    // Here the exponent is 1 / 1.4: 0.5 becomes about 0.61, and 1 + 54 * 0.61 is about 33.9, where
    // a linear range would give 28.
    EXPECT_NEAR (strikeRate->convertFrom0to1 (0.5f), 33.9, 0.05);
}

TEST (ParameterTable, CachedRawValuesStartAtTheDefaults)
{
    SkarnvelAudioProcessor processor;
    for (int i = 0; i < ParameterIDs::numParameters; ++i)
    {
        const auto p = (ParameterIDs::Param) i;
        // Asserted before the pointer is dereferenced below; a null entry ends the test.
        ASSERT_NE (processor.rawParameterValues[(size_t) i], nullptr);
        EXPECT_FLOAT_EQ (processor.rawParameterValues[(size_t) i]->load(), ParameterIDs::spec (p).defaultValue)
            << ParameterIDs::id (p);
        // Compares addresses, not values: the cache must point at the very atomic that the state
        // tree updates, or later changes would not reach its readers.
        EXPECT_EQ (processor.rawParameterValues[(size_t) i], processor.apvts.getRawParameterValue (ParameterIDs::id (p)));
    }
}

// A normalised value that falls between two integers must arrive in the cache already rounded,
// since the cache holds floats and could carry a fraction.
TEST (ParameterTable, IntegerParametersReportWholeNumbers)
{
    SkarnvelAudioProcessor processor;
    for (auto [id, minimum, maximum] : { std::tuple { "gatelfo1host", 1, 4 }, { "delaynote", 1, 4 }, { "inputbar", 0, 4 } })
    {
        auto* parameter = dynamic_cast<juce::AudioParameterInt*> (processor.apvts.getParameter (id));
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->getRange().getStart(), minimum);
        EXPECT_EQ (parameter->getRange().getEnd(), maximum);
        // 0.37 lands between steps in each of these ranges: 1 + 0.37 * 3 = 2.11 must be cached as
        // 2, and 0.37 * 4 = 1.48 as 1.
        parameter->setValueNotifyingHost (0.37f);
        EXPECT_EQ (processor.rawParameterValues[(size_t) parameter->getParameterIndex()]->load(), (float) parameter->get());
    }
}
