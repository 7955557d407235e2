/*
 * Describes the plug-in's state in two tables: one row for each automatable parameter, and one for
 * each plain property on the root of the state tree. A Param is both the engine's index and the
 * row number in the first table, so going from an index to its row, ID or display name needs no
 * search. Properties are looked up the other way, from a juce::Identifier to its row, through
 * findPropertySpec. The build checks the first table against the engine's ranges; the second
 * carries its own domains for loaded values. Bar and spring properties can also be reached by
 * number, through arrays of pointers to the same identifiers.
 */
#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "engine/InstrumentParameters.h"

// The names every part of the plug-in uses for its 94 automatable parameters
// and the 52 identifiers of the state tree. Nothing else defines an ID or a
// display name; the tables below are read by loops wherever all of them are
// needed (the layout, the cached raw values, presets, host state).
namespace ParameterIDs
{
    // The indices, counts and families are the engine's; the names below
    // reach them as ParameterIDs::bar0gain, ParameterIDs::numBars and so on.
    using namespace InstrumentParameters;

    // Chooses the framework class in createParameterLayout: integer makes a
    // juce::AudioParameterInt, floating a juce::AudioParameterFloat with the row's step and skew.
    // The integer rows are gatelfo1host, delaynote and inputbar.
    enum class ParameterKind { floating, integer };

    // Holds plain values, not normalised ones. The members are simple types so that the table can
    // be constexpr and the compiler can read it; the juce::String forms of the two names are built
    // at run time in ParameterLayout.cpp. Rows are filled by position, so reordering the float
    // members would still compile and silently change the meaning of every row.
    struct ParameterSpec
    {
        // The key a parameter is found by, both in the parameter state and in a saved tree.
        // Renaming one would leave the value stored under the old ID unread, and the parameter
        // would load at its default.
        const char* id;
        // Not derivable from the ID by a rule: "gatephase" is shown as "GateLFO2phase" and
        // "eqlowfreq" as "Low Freq". Code that needs a key must use the ID.
        const char* displayName;
        ParameterKind kind;
        // Both ends of the range belong to it. Integer rows hold whole numbers here, because the
        // layout casts the limits and the default to int and would drop a fraction.
        float minimum;
        float maximum;
        // A plain value inside the range, also used when a loaded state has no value for the
        // parameter. eqlowgain's -5 in -20..10 reaches the host as (-5 + 20) / 30 = 0.5.
        float defaultValue;
        // The grid is counted from the minimum, not from zero. For gatethreshold, 0.604 lies 40.4
        // steps of 0.01 above 0.2, so it snaps to 40 steps, which is 0.60. sawporta and inputmov
        // use the finer 0.001.
        float step;  // 1 for the integer parameters
        // The framework raises the proportion of the range to this power to normalise a value, and
        // takes the inverse power on the way back. Below 1 it gives low values more of the travel:
        // cutoff at normalised 0.5 is 200 + 6800 * 0.5^(1/0.4), about 1402, where a linear range
        // would give 3600. Above 1 does the opposite: strikerate at 0.5 is about 33.9 instead of
        // 28. Changing a skew changes what recorded normalised automation plays.
        float skew;  // 1 for the integer parameters
    };

    // Row i must describe the parameter whose Param value is i, since every lookup is by position.
    // One row too many does not compile; one too few leaves a zeroed row at the end, which cannot
    // match the range of spr9t60 and so stops the build. Two neighbours with equal ranges, such as
    // bar0gain and bar1gain, can be swapped without the build noticing, so their order has to be
    // kept by hand.
    inline constexpr std::array<ParameterSpec, numParameters> parameterTable {{
    { "bar0gain", "Bar0Gain", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "bar1gain", "Bar1Gain", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "bar2gain", "Bar2Gain", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "bar3gain", "Bar3Gain", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "bar4gain", "Bar4Gain", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "drivergain1", "DriverGain1", ParameterKind::floating, 0.0f, 1.0f, 0.3f, 0.01f, 1.0f },
    { "drivergain2", "DriverGain2", ParameterKind::floating, 0.0f, 1.0f, 0.3f, 0.01f, 1.0f },
    { "drivergain3", "DriverGain3", ParameterKind::floating, 0.0f, 1.0f, 0.6f, 0.01f, 1.0f },
    { "drivergain4", "DriverGain4", ParameterKind::floating, 0.0f, 1.0f, 0.6f, 0.01f, 1.0f },
    { "drive", "Drive", ParameterKind::floating, 0.0f, 100.0f, 0.0f, 0.01f, 1.0f },
    { "stringoutpos", "StringOutpos", ParameterKind::floating, 55.0f, 90.0f, 70.0f, 0.01f, 1.0f },
    { "stringpluckpos", "StringPluckpos", ParameterKind::floating, 0.0f, 100.0f, 70.0f, 0.01f, 1.0f },
    { "stringsustain", "StringSustain", ParameterKind::floating, 1.0f, 15.0f, 7.0f, 0.01f, 1.0f },
    { "stringtone", "StringTone", ParameterKind::floating, 10.0f, 90.0f, 50.0f, 0.01f, 1.0f },
    { "stringinharm", "StringInharm", ParameterKind::floating, 0.0f, 100.0f, 0.0f, 0.01f, 1.0f },
    { "stringchorus", "StringChorus", ParameterKind::floating, 0.0f, 100.0f, 0.0f, 0.01f, 1.0f },
    { "sawattack", "SawAttack", ParameterKind::floating, 0.0f, 1.0f, 0.04f, 0.01f, 1.0f },
    { "sawdecay", "SawDecay", ParameterKind::floating, 0.0f, 9.0f, 0.0f, 0.01f, 1.0f },
    { "sawrelease", "SawRelease", ParameterKind::floating, 0.0f, 2.0f, 0.2f, 0.01f, 1.0f },
    { "sawporta", "SawPorta", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.001f, 1.0f },
    { "sawtone", "SawTone", ParameterKind::floating, 0.0f, 100.0f, 70.0f, 0.01f, 1.0f },
    { "randepth", "RanDepth", ParameterKind::floating, 0.0f, 100.0f, 0.0f, 0.01f, 1.0f },
    { "strikerate", "StrikeRate", ParameterKind::floating, 1.0f, 55.0f, 1.0f, 0.01f, 1.4f },
    { "eqlowfreq", "Low Freq", ParameterKind::floating, 20.0f, 500.0f, 100.0f, 0.01f, 1.0f },
    { "eqlowgain", "Low Gain", ParameterKind::floating, -20.0f, 10.0f, -5.0f, 0.01f, 1.0f },
    { "eqmidfreq", "Mid Freq", ParameterKind::floating, 500.0f, 5000.0f, 1000.0f, 0.01f, 1.0f },
    { "eqmidgain", "Mid Gain", ParameterKind::floating, -20.0f, 10.0f, 1.0f, 0.01f, 1.0f },
    { "eqhighfreq", "High Freq", ParameterKind::floating, 5000.0f, 15000.0f, 12000.0f, 0.01f, 1.0f },
    { "eqhighgain", "High Gain", ParameterKind::floating, -20.0f, 10.0f, -10.0f, 0.01f, 1.0f },
    { "resonance", "Resonance", ParameterKind::floating, 1.0f, 100.0f, 70.0f, 0.01f, 1.0f },
    { "cutoff", "Cutoff", ParameterKind::floating, 200.0f, 7000.0f, 3000.0f, 0.01f, 0.4f },
    { "filterattack", "FilterAttack", ParameterKind::floating, 0.0f, 1.0f, 0.1f, 0.01f, 1.0f },
    { "filterdecay", "FilterDecay", ParameterKind::floating, 0.3f, 6.0f, 1.0f, 0.01f, 1.0f },
    { "filtersustain", "FilterSustain", ParameterKind::floating, 0.0f, 1.0f, 1.0f, 0.01f, 1.0f },
    { "filterrelease", "FilterRelease", ParameterKind::floating, 0.0f, 2.0f, 0.2f, 0.01f, 1.0f },
    { "gatethreshold", "GateThreshold", ParameterKind::floating, 0.2f, 0.8f, 0.6f, 0.01f, 1.0f },
    { "gatedepth", "GateDepth", ParameterKind::floating, 30.0f, 100.0f, 100.0f, 0.01f, 1.0f },
    { "gatelfo1", "GateLFO1", ParameterKind::floating, 0.5f, 6.0f, 3.0f, 0.01f, 1.0f },
    { "gatelfo1host", "GateLFO1Host", ParameterKind::integer, 1.0f, 4.0f, 2.0f, 1.0f, 1.0f },
    { "gatelfo2", "GateLFO2", ParameterKind::floating, 0.5f, 2.0f, 0.5f, 0.01f, 1.0f },
    { "gatephase", "GateLFO2phase", ParameterKind::floating, 0.0f, 90.0f, 0.0f, 0.01f, 1.0f },
    { "delaybpm", "DelayBPM", ParameterKind::floating, 60.0f, 160.0f, 110.0f, 0.01f, 1.0f },
    { "delaynote", "DelayNote", ParameterKind::integer, 1.0f, 4.0f, 2.0f, 1.0f, 1.0f },
    { "delayfeedback", "DelayFeedback", ParameterKind::floating, 0.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "delaylevel", "DelayLevel", ParameterKind::floating, 0.0f, 100.0f, 50.0f, 0.01f, 1.0f },
    { "inputbar", "InputBar", ParameterKind::integer, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f },
    { "inputmov", "InputMov", ParameterKind::floating, 0.0f, 100.0f, 0.0f, 0.001f, 0.4f },
    { "nonlinear", "Nonlinear", ParameterKind::floating, 0.2f, 2.0f, 1.0f, 0.01f, 1.0f },
    { "stiffness", "Stiffness", ParameterKind::floating, 0.2f, 1.5f, 1.0f, 0.01f, 1.0f },
    { "bar0sustain", "Bar0Sustain", ParameterKind::floating, 1.0f, 15.0f, 5.0f, 0.01f, 1.0f },
    { "bar1sustain", "Bar1Sustain", ParameterKind::floating, 1.0f, 15.0f, 5.0f, 0.01f, 1.0f },
    { "bar2sustain", "Bar2Sustain", ParameterKind::floating, 1.0f, 15.0f, 5.0f, 0.01f, 1.0f },
    { "bar3sustain", "Bar3Sustain", ParameterKind::floating, 1.0f, 15.0f, 5.0f, 0.01f, 1.0f },
    { "bar4sustain", "Bar4Sustain", ParameterKind::floating, 1.0f, 15.0f, 5.0f, 0.01f, 1.0f },
    { "bar0tone", "Bar0Tone", ParameterKind::floating, 10.0f, 90.0f, 60.0f, 0.01f, 1.0f },
    { "bar1tone", "Bar1Tone", ParameterKind::floating, 10.0f, 90.0f, 60.0f, 0.01f, 1.0f },
    { "bar2tone", "Bar2Tone", ParameterKind::floating, 10.0f, 90.0f, 60.0f, 0.01f, 1.0f },
    { "bar3tone", "Bar3Tone", ParameterKind::floating, 10.0f, 90.0f, 60.0f, 0.01f, 1.0f },
    { "bar4tone", "Bar4Tone", ParameterKind::floating, 10.0f, 90.0f, 60.0f, 0.01f, 1.0f },
    { "bar0mass", "Bar0mass", ParameterKind::floating, 1.0f, 12.0f, 9.0f, 0.01f, 1.0f },
    { "bar1mass", "Bar1mass", ParameterKind::floating, 1.0f, 5.0f, 2.0f, 0.01f, 1.0f },
    { "bar2mass", "Bar2mass", ParameterKind::floating, 1.0f, 5.0f, 2.0f, 0.01f, 1.0f },
    { "bar3mass", "Bar3mass", ParameterKind::floating, 1.0f, 4.0f, 1.0f, 0.01f, 1.0f },
    { "bar4mass", "Bar4mass", ParameterKind::floating, 1.0f, 4.0f, 1.0f, 0.01f, 1.0f },
    { "spr0afreq", "Spr0Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr1afreq", "Spr1Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr2afreq", "Spr2Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr3afreq", "Spr3Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr4afreq", "Spr4Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr5afreq", "Spr5Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr6afreq", "Spr6Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr7afreq", "Spr7Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr8afreq", "Spr8Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr9afreq", "Spr9Afreq", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr0nonlin", "Spr0Nonlin", ParameterKind::floating, 0.0f, 100.0f, 10.0f, 0.01f, 1.0f },
    { "spr1nonlin", "Spr1Nonlin", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr2nonlin", "Spr2Nonlin", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "spr3nonlin", "Spr3Nonlin", ParameterKind::floating, 0.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr4nonlin", "Spr4Nonlin", ParameterKind::floating, 0.0f, 100.0f, 50.0f, 0.01f, 1.0f },
    { "spr5nonlin", "Spr5Nonlin", ParameterKind::floating, 0.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr6nonlin", "Spr6Nonlin", ParameterKind::floating, 0.0f, 100.0f, 30.0f, 0.01f, 1.0f },
    { "spr7nonlin", "Spr7Nonlin", ParameterKind::floating, 0.0f, 100.0f, 20.0f, 0.01f, 1.0f },
    { "spr8nonlin", "Spr8Nonlin", ParameterKind::floating, 0.0f, 100.0f, 10.0f, 0.01f, 1.0f },
    { "spr9nonlin", "Spr9Nonlin", ParameterKind::floating, 0.0f, 100.0f, 10.0f, 0.01f, 1.0f },
    { "spr0t60", "Spr0T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr1t60", "Spr1T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr2t60", "Spr2T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr3t60", "Spr3T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr4t60", "Spr4T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr5t60", "Spr5T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr6t60", "Spr6T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr7t60", "Spr7T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr8t60", "Spr8T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    { "spr9t60", "Spr9T60", ParameterKind::floating, 10.0f, 100.0f, 40.0f, 0.01f, 1.0f },
    }};

    // Both return references to strings that are built once and live until the program ends, so
    // callers may keep the reference. The index is not checked: p must lie in 0..numParameters -
    // 1.
    const juce::String& id (Param p);
    const juce::String& displayName (Param p);
    // Reads the constexpr table directly, so unlike id and displayName it builds no strings on a
    // first call. The same unchecked index range applies.
    inline const ParameterSpec& spec (Param p) { return parameterTable[(size_t) p]; }

    // The engine reads ranges and defaults from its own list, which holds no
    // framework types; a row here that differed would present the host a
    // parameter the engine does not play. The build refuses that.
    constexpr bool rangesAgreeWithTheEngine()
    {
        // The loop is run by the compiler. Reading past the end of an array is not allowed in a
        // constant expression, so a table shorter than numParameters would stop the build here as
        // well.
        for (int p = 0; p < numParameters; ++p)
        {
            // The same index is used on both sides, so this compares position with position; the
            // IDs play no part in pairing the rows.
            const auto& row = parameterTable[(size_t) p];
            const auto& engine = parameterRanges[(size_t) p];
            // The comparison is exact, with no tolerance, so a changed limit or default has to be
            // entered in both lists with the same value. Kind, step, skew and the names are not
            // compared: they exist for the framework's side and can be changed here alone.
            if (row.minimum != engine.minimum || row.maximum != engine.maximum || row.defaultValue != engine.defaultValue)
                return false;
        }
        return true;
    }

    // Has to come after the function's body, which the compiler needs in order to evaluate it. As
    // it sits in the header, every source file that includes the header repeats the check.
    static_assert (rangesAgreeWithTheEngine(), "the parameter table and the engine's ranges differ");
}

// State-tree identifiers: the 51 root properties in their declared order, then
// the tree type.
namespace ParameterIDs
{
    // These are inline so that the whole program shares one object for each name, and the
    // addresses kept in the tables below mean the same in every source file. They are constructed
    // at start-up, so a static object elsewhere should not read them from its own constructor. The
    // text is what a saved state carries, so a renamed property would no longer be found in older
    // states.
    inline const juce::Identifier currentpreset { "currentpreset" };
    // The only text property. Its limit in the table is a number of characters, not a value.
    inline const juce::Identifier presetnotes { "presetnotes" };
    inline const juce::Identifier mpemode { "mpemode" };
    // A choice from 1 to 5 that starts at 4, not a switch: 0 lies outside its domain.
    inline const juce::Identifier etype { "etype" };
    // Holds 1 or 2, unlike gdon, which is a 0..1 switch. Code that tests it as a truth value would
    // find it true in both cases.
    inline const juce::Identifier gdtype { "gdtype" };
    // Of the switches from here to addlfos, this one alone starts at 1; the others start at 0.
    inline const juce::Identifier eqon { "eqon" };
    inline const juce::Identifier vcfon { "vcfon" };
    inline const juce::Identifier wahon { "wahon" };
    inline const juce::Identifier strikehostsync { "strikehostsync" };
    inline const juce::Identifier polyon { "polyon" };
    inline const juce::Identifier filtmodwheelon { "filtmodwheelon" };
    inline const juce::Identifier cutoffenvon { "cutoffenvon" };
    inline const juce::Identifier gdon { "gdon" };
    inline const juce::Identifier hostsyncon { "hostsyncon" };
    inline const juce::Identifier lfo2on { "lfo2on" };
    inline const juce::Identifier addlfos { "addlfos" };
    // Root properties in 0..100, one for each bar. They are separate from the automatable
    // parameter whose ID is "stiffness", which has a range of 0.2..1.5 and lives in the parameter
    // table.
    inline const juce::Identifier bar0stiffness { "bar0stiffness" };
    inline const juce::Identifier bar1stiffness { "bar1stiffness" };
    inline const juce::Identifier bar2stiffness { "bar2stiffness" };
    inline const juce::Identifier bar3stiffness { "bar3stiffness" };
    inline const juce::Identifier bar4stiffness { "bar4stiffness" };
    // Each spring has two positions, both held in 0..1. They are listed spring by spring here,
    // while springPos1IDs and springPos2IDs regroup them by position.
    inline const juce::Identifier spring0pos1 { "spring0pos1" };
    inline const juce::Identifier spring0pos2 { "spring0pos2" };
    inline const juce::Identifier spring1pos1 { "spring1pos1" };
    inline const juce::Identifier spring1pos2 { "spring1pos2" };
    inline const juce::Identifier spring2pos1 { "spring2pos1" };
    inline const juce::Identifier spring2pos2 { "spring2pos2" };
    inline const juce::Identifier spring3pos1 { "spring3pos1" };
    inline const juce::Identifier spring3pos2 { "spring3pos2" };
    inline const juce::Identifier spring4pos1 { "spring4pos1" };
    inline const juce::Identifier spring4pos2 { "spring4pos2" };
    inline const juce::Identifier spring5pos1 { "spring5pos1" };
    inline const juce::Identifier spring5pos2 { "spring5pos2" };
    inline const juce::Identifier spring6pos1 { "spring6pos1" };
    inline const juce::Identifier spring6pos2 { "spring6pos2" };
    inline const juce::Identifier spring7pos1 { "spring7pos1" };
    inline const juce::Identifier spring7pos2 { "spring7pos2" };
    inline const juce::Identifier spring8pos1 { "spring8pos1" };
    inline const juce::Identifier spring8pos2 { "spring8pos2" };
    inline const juce::Identifier spring9pos1 { "spring9pos1" };
    inline const juce::Identifier spring9pos2 { "spring9pos2" };
    inline const juce::Identifier spring0on { "spring0on" };
    inline const juce::Identifier spring1on { "spring1on" };
    inline const juce::Identifier spring2on { "spring2on" };
    inline const juce::Identifier spring3on { "spring3on" };
    inline const juce::Identifier spring4on { "spring4on" };
    inline const juce::Identifier spring5on { "spring5on" };
    inline const juce::Identifier spring6on { "spring6on" };
    inline const juce::Identifier spring7on { "spring7on" };
    inline const juce::Identifier spring8on { "spring8on" };
    inline const juce::Identifier spring9on { "spring9on" };
    // The root tag of a saved state. A host's block whose tag differs from this by more than case
    // is refused whole, so changing the text would shut out the states already saved.
    inline const juce::Identifier treeType { "APVTSSkarnvelpluginin" };

    // Tells how a row's value is to be read: integer covers the switches and numbered choices,
    // real the stiffnesses and positions, text the notes.
    enum class PropertyKind { integer, real, text };

    // Type, default and the domain a loaded value is held in. Switches are 0..1.
    struct PropertySpec
    {
        // Points at one of the identifiers above instead of holding a copy, so the object must
        // live as long as the table. It must not be null, because findPropertySpec dereferences it
        // in each row it visits.
        const juce::Identifier* identifier;
        PropertyKind kind;
        // A double serves both number kinds, since it holds every int exactly. A text row leaves
        // this at 0 and has its default in defaultText.
        double defaultValue;
        // Together with maximum, an inclusive domain. currentpreset's upper limit of 1e9 still
        // fits a 32-bit int, whose largest value is 2,147,483,647.
        double minimum;
        double maximum;           // for text properties: the most characters
        const char* defaultText;  // only for text properties
    };

    // The most characters the notes hold. A preset file writes a character
    // outside ASCII as a numeric reference of up to ten bytes, so the notes
    // stay below 10 KB of a file whatever they hold (the reader takes 1 MiB);
    // and the notes box lays out an unbroken word in a time that grows with
    // the square of its length: at this length a key or a select-all takes
    // about ten milliseconds, at 30,000 characters seconds.
    inline constexpr int maximumNotesLength = 1000;

    // Has to change together with the rows below. If it were larger than their number, the array
    // would end in rows with a null identifier, and a search that got that far would dereference
    // it; if it were smaller, the table would not compile.
    inline constexpr int numStateProperties = 51;

    // Rows are found by identifier, so their order does not affect a lookup. By default both
    // positions of a spring are equal: springs 0, 2, 4, 6 and 8 run from 0.70 to 0.78 in steps of
    // 0.02, and springs 1, 3, 5, 7 and 9 from 0.40 to 0.48. All ten springs start switched on.
    inline const std::array<PropertySpec, numStateProperties> statePropertyTable {{
        { &currentpreset, PropertyKind::integer, 0.0, 0.0, 1e9, nullptr },
        { &presetnotes, PropertyKind::text, 0.0, 0.0, (double) maximumNotesLength, "Preset notes" },
        { &mpemode, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &etype, PropertyKind::integer, 4.0, 1.0, 5.0, nullptr },
        { &gdtype, PropertyKind::integer, 1.0, 1.0, 2.0, nullptr },
        { &eqon, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &vcfon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &wahon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &strikehostsync, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &polyon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &filtmodwheelon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &cutoffenvon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &gdon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &hostsyncon, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &lfo2on, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &addlfos, PropertyKind::integer, 0.0, 0.0, 1.0, nullptr },
        { &bar0stiffness, PropertyKind::real, 20.0, 0.0, 100.0, nullptr },
        { &bar1stiffness, PropertyKind::real, 10.0, 0.0, 100.0, nullptr },
        { &bar2stiffness, PropertyKind::real, 15.0, 0.0, 100.0, nullptr },
        { &bar3stiffness, PropertyKind::real, 10.0, 0.0, 100.0, nullptr },
        { &bar4stiffness, PropertyKind::real, 15.0, 0.0, 100.0, nullptr },
        { &spring0pos1, PropertyKind::real, 0.7, 0.0, 1.0, nullptr },
        { &spring0pos2, PropertyKind::real, 0.7, 0.0, 1.0, nullptr },
        { &spring1pos1, PropertyKind::real, 0.4, 0.0, 1.0, nullptr },
        { &spring1pos2, PropertyKind::real, 0.4, 0.0, 1.0, nullptr },
        { &spring2pos1, PropertyKind::real, 0.72, 0.0, 1.0, nullptr },
        { &spring2pos2, PropertyKind::real, 0.72, 0.0, 1.0, nullptr },
        { &spring3pos1, PropertyKind::real, 0.42, 0.0, 1.0, nullptr },
        { &spring3pos2, PropertyKind::real, 0.42, 0.0, 1.0, nullptr },
        { &spring4pos1, PropertyKind::real, 0.74, 0.0, 1.0, nullptr },
        { &spring4pos2, PropertyKind::real, 0.74, 0.0, 1.0, nullptr },
        { &spring5pos1, PropertyKind::real, 0.44, 0.0, 1.0, nullptr },
        { &spring5pos2, PropertyKind::real, 0.44, 0.0, 1.0, nullptr },
        { &spring6pos1, PropertyKind::real, 0.76, 0.0, 1.0, nullptr },
        { &spring6pos2, PropertyKind::real, 0.76, 0.0, 1.0, nullptr },
        { &spring7pos1, PropertyKind::real, 0.46, 0.0, 1.0, nullptr },
        { &spring7pos2, PropertyKind::real, 0.46, 0.0, 1.0, nullptr },
        { &spring8pos1, PropertyKind::real, 0.78, 0.0, 1.0, nullptr },
        { &spring8pos2, PropertyKind::real, 0.78, 0.0, 1.0, nullptr },
        { &spring9pos1, PropertyKind::real, 0.48, 0.0, 1.0, nullptr },
        { &spring9pos2, PropertyKind::real, 0.48, 0.0, 1.0, nullptr },
        { &spring0on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring1on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring2on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring3on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring4on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring5on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring6on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring7on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring8on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
        { &spring9on, PropertyKind::integer, 1.0, 0.0, 1.0, nullptr },
    }};

    // Here the order does matter: the entry at index n must be the property of bar n. The size
    // comes from the engine, so a larger numBars would still compile and leave null pointers at
    // the end until the new identifiers are added.
    inline const std::array<const juce::Identifier*, numBars> barStiffnessIDs {{ &bar0stiffness, &bar1stiffness, &bar2stiffness, &bar3stiffness, &bar4stiffness }};
    // Indexed by spring number, as are the two arrays after it. The three must stay in step, so
    // that one k gives both positions and the switch of the same spring; k = 3 gives spring3pos1,
    // spring3pos2 and spring3on.
    inline const std::array<const juce::Identifier*, numSprings> springPos1IDs {{ &spring0pos1, &spring1pos1, &spring2pos1, &spring3pos1, &spring4pos1, &spring5pos1, &spring6pos1, &spring7pos1, &spring8pos1, &spring9pos1 }};
    inline const std::array<const juce::Identifier*, numSprings> springPos2IDs {{ &spring0pos2, &spring1pos2, &spring2pos2, &spring3pos2, &spring4pos2, &spring5pos2, &spring6pos2, &spring7pos2, &spring8pos2, &spring9pos2 }};
    inline const std::array<const juce::Identifier*, numSprings> springOnIDs {{ &spring0on, &spring1on, &spring2on, &spring3on, &spring4on, &spring5on, &spring6on, &spring7on, &spring8on, &spring9on }};

    // Dereferences without a check, so bar must lie in 0..numBars - 1; a negative number would
    // turn into a huge index through the cast. The reference is to the shared identifier and stays
    // valid while the program runs.
    inline const juce::Identifier& barStiffness (int bar) { return *barStiffnessIDs[(size_t) bar]; }
    // For this and the next two, k must lie in 0..numSprings - 1, and is not checked either. Each
    // returns the property's name, not its value, which the caller reads from the tree.
    inline const juce::Identifier& springPos1 (int k)     { return *springPos1IDs[(size_t) k]; }
    inline const juce::Identifier& springPos2 (int k)     { return *springPos2IDs[(size_t) k]; }
    inline const juce::Identifier& springOn (int k)       { return *springOnIDs[(size_t) k]; }

    // nullptr when the identifier is not one of the 51.
    const PropertySpec* findPropertySpec (const juce::Identifier& identifier);

    // Beside the table: the file name, within the presets folder, of the
    // preset "currentpreset" counts ("Pads.Warm.kspreset"); empty or absent
    // when none is loaded. The number is only a position in a folder that
    // changes behind the instance, so a host's state and a preset file also
    // name the file itself. Only the preset bar reads it; a fresh state and
    // the states written before it existed have none (the number alone then
    // names the preset, by position).
    inline const juce::Identifier presetfile { "presetfile" };
}
