/*
 * Tests the ordering of preset names and the file sort built on it. A table of ordered pairs fixes
 * the wanted sequence, a second test fixes when two names count as equal, and a third checks the
 * comparison for consistency over generated names before sorting with it. The last test runs the
 * file sort itself. Apart from one check of exact negation, the tests look only at the sign of the
 * result.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "presets/PresetOrder.h"

using PresetOrder::comparePresetNames;

TEST (PresetOrder, NaturalOrderIgnoringCase)
{
    // Each pair: the first sorts before the second.
    const std::pair<const char*, const char*> ordered[] = {
        { "Pads.Pad 2.kspreset", "Pads.Pad 10.kspreset" },
        { "Pads.Pad 9.kspreset", "Pads.Pad 10.kspreset" },
        { "bass.X.kspreset", "Bass.Y.kspreset" },
        { "Bass.X.kspreset", "bass.Y.kspreset" },
        { "bass.x.kspreset", "Bassoon.a.kspreset" },
        { "Bars.Z.kspreset", "bass.A.kspreset" },
        { "a1", "a01b" },
        { "a2", "a10" },
        { "a99999999999999999999", "a100000000000000000000" },   // wider than any integer type
        { ".kspreset", "A.kspreset" },                             // punctuation before letters
        { "A 2", "A2" },
        { "Pad", "Pad 1" },
        { "Pad 1", "Pad a" },                                      // digits before letters
        { "", "a" },
    };

    for (const auto& [first, second] : ordered)
    {
        SCOPED_TRACE (juce::String (first) + " < " + second);
        EXPECT_LT (comparePresetNames (first, second), 0);
        // The swapped call catches a comparison that answers "less" both ways round.
        EXPECT_GT (comparePresetNames (second, first), 0);
    }
}

TEST (PresetOrder, OnlyIdenticalNamesCompareEqual)
{
    EXPECT_EQ (comparePresetNames ("Pads.Warm.kspreset", "Pads.Warm.kspreset"), 0);
    EXPECT_NE (comparePresetNames ("Pads.Warm.kspreset", "pads.warm.kspreset"), 0);
    // Both numbers are 2, so the leading zero has to break the tie.
    EXPECT_NE (comparePresetNames ("Pad 2", "Pad 02"), 0);
    // Asks for exact negation, so the two results must match in size as well as differ in sign.
    EXPECT_EQ (comparePresetNames ("Pads.Warm", "pads.warm"), -comparePresetNames ("pads.warm", "Pads.Warm"));
}

TEST (PresetOrder, IsAStrictWeakOrderOnAwkwardNames)
{
    // A comparison that is not a strict weak order makes std::sort read past
    // the array; file names are outside input, so the order must hold for
    // every mix of digits, case, spaces and punctuation.
    std::vector<juce::String> names;
    // 15 first pieces, 15 second pieces and 3 endings give 675 names. Some repeat: "0" + "00" and
    // "00" + "0" are both "000". The last piece is a two-byte UTF-8 letter, hence fromUTF8 below.
    const char* pieces[] = { "a", "A", "b", "0", "00", "1", "01", "10", "9", " ", ".", "_", "-", "z", "\xc3\xa9" };
    for (auto* p : pieces)
        for (auto* q : pieces)
            for (auto* r : { "", "2", "x" })
                names.push_back (juce::String::fromUTF8 (p) + juce::String::fromUTF8 (q) + r);

    for (const auto& a : names)
        for (const auto& b : names)
        {
            const auto ab = comparePresetNames (a, b);
            ASSERT_EQ (ab < 0, comparePresetNames (b, a) > 0) << a << " / " << b;
            // Compares the texts and not the positions, because repeated names must compare equal.
            ASSERT_EQ (ab == 0, a == b) << a << " / " << b;
        }

    // A failed ASSERT above leaves the test, so a comparison that contradicts itself on a pair
    // never reaches std::sort.
    std::sort (names.begin(), names.end(), [] (auto& a, auto& b) { return comparePresetNames (a, b) < 0; });

    // Transitivity over the sorted sequence: every earlier name precedes every later one.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            ASSERT_LE (comparePresetNames (names[i], names[j]), 0) << names[i] << " / " << names[j];
}

TEST (PresetOrder, SortsFilesByTheirNames)
{
    // getChildFile only builds paths, so none of these files has to exist.
    const auto folder = juce::File ("/presets");
    juce::Array<juce::File> files { folder.getChildFile ("Pads.Pad 10.kspreset"),
                                    folder.getChildFile ("bass.X.kspreset"),
                                    folder.getChildFile ("Pads.Pad 2.kspreset"),
                                    folder.getChildFile ("Bass.Y.kspreset"),
                                    folder.getChildFile ("Bars.Z.kspreset") };

    PresetOrder::sortPresetFiles (files);

    juce::StringArray names;
    for (auto& f : files)
        names.add (f.getFileName());

    EXPECT_EQ (names.joinIntoString ("|"),
               "Bars.Z.kspreset|bass.X.kspreset|Bass.Y.kspreset|Pads.Pad 2.kspreset|Pads.Pad 10.kspreset");
}
