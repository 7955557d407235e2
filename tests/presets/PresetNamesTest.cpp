/*
 * Tests the text rules for preset names, with no file access. One table splits file names into
 * category and display name, and others state which typed names, categories and whole file names
 * are accepted. The three checks differ in strictness: a category may contain no dot, a typed name
 * may contain single dots, and a file name may even contain several in a row. The splitter reports
 * no errors and gives empty strings when there is nothing to extract.
 */
#include <gtest/gtest.h>

#include "presets/PresetNames.h"

namespace
{
    struct FileNameCase
    {
        const char* fileName;
        const char* category;
        const char* displayName;
    };
}

TEST (PresetNames, CategoryAndDisplayNameOfAFileName)
{
    // The expected values follow from dropping the last nine characters, whatever they are, and
    // splitting the rest at the first dot. "Leads.Saw 2.xxxxxxxx" leaves "Leads.Saw 2", so Leads
    // and Saw 2. "Warm.kspreset" leaves "Warm" with no dot, so both parts are empty, while
    // "Bass..kspreset" leaves "Bass.", a category with an empty name.
    const FileNameCase cases[] = {
        { "Pads.Warm.kspreset", "Pads", "Warm" },
        { "Pads.Soft.Warm.kspreset", "Pads", "Soft.Warm" },
        { "Warm.kspreset", "", "" },
        { ".Warm.kspreset", "", "Warm" },
        { "Uncategorized..Warm.kspreset", "Uncategorized", ".Warm" },
        { "Uncategorized..kspreset", "Uncategorized", "" },
        { ".kspreset", "", "" },
        { "Bass..kspreset", "Bass", "" },
        { "Bass.X.KSPRESET", "Bass", "X" },        // the extension is dropped unseen
        { "Leads.Saw 2.xxxxxxxx", "Leads", "Saw 2" },
        { "abc", "", "" },
        { "", "", "" },
        { "a.b", "", "" },                          // nine characters or fewer after the dot
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        EXPECT_EQ (PresetNames::getPresetCategory (c.fileName), juce::String (c.category));
        EXPECT_EQ (PresetNames::getPresetDisplayName (c.fileName), juce::String (c.displayName));
    }
}

TEST (PresetNames, TypedNamesThatCouldLeaveTheFolderAreRefused)
{
    struct Case { const char* name; bool allowed; };

    // Refused are slashes of both kinds, two dots in a row anywhere, and control characters
    // including 0x7f. The bytes of the accented letter lie above that range and must pass.
    const Case cases[] = {
        { "Warm", true },
        { "Soft.Warm", true },
        { "  spaced  ", true },
        { "", true },                     // blank names are the bar's to stop
        { "Caf\xc3\xa9", true },
        { "a/b", false },
        { "/etc/passwd", false },
        { "a\\b", false },
        { "..", false },
        { "../../outside", false },
        { "x..y", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { "bell\x07", false },
        { "del\x7f", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table holds UTF-8 bytes, which need fromUTF8; the plain constructor from char*
        // expects ASCII.
        const auto result = PresetNames::checkPresetName (juce::String::fromUTF8 (c.name));
        EXPECT_EQ (result.wasOk(), c.allowed);
        if (! c.allowed)
            EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }
}

TEST (PresetNames, CategoriesAreOnePlainWord)
{
    struct Case { const char* category; bool allowed; };

    // Spaces are fine, but unlike a typed name a category may be neither empty nor contain a dot,
    // since the first dot in a file name ends the category.
    const Case cases[] = {
        { "Bars", true }, { "Soundscapes", true }, { "My Sounds", true },
        { "", false }, { ".", false }, { "..", false }, { "A.B", false },
        { "a/b", false }, { "a\\b", false }, { "c\r", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        EXPECT_EQ (PresetNames::checkPresetCategory (c.category).wasOk(), c.allowed);
    }
}

TEST (PresetNames, PlainFileNames)
{
    EXPECT_TRUE (PresetNames::isPlainFileName ("Pads.Warm.kspreset"));
    // Consecutive dots are accepted here, unlike in a typed name, because filed presets such as
    // Uncategorized..Warm.kspreset contain them. Only a whole name of "." or ".." is a directory
    // reference.
    EXPECT_TRUE (PresetNames::isPlainFileName ("....kspreset"));
    EXPECT_FALSE (PresetNames::isPlainFileName (""));
    EXPECT_FALSE (PresetNames::isPlainFileName ("."));
    EXPECT_FALSE (PresetNames::isPlainFileName (".."));
    EXPECT_FALSE (PresetNames::isPlainFileName ("a/b.kspreset"));
    EXPECT_FALSE (PresetNames::isPlainFileName ("a\\b.kspreset"));
}

TEST (PresetNames, ANulCannotTravelInsideAName)
{
    // Bytes with an embedded NUL become a name that ends at the NUL; what
    // followed it can never reach a path.
    const std::string bytes ("Bad\0/../../escape", 17);
    // The explicit length of 17 (3 letters, the NUL and 13 more) keeps the tail in the
    // std::string, so it is this conversion that cuts the name at the NUL.
    const juce::String name (bytes);
    EXPECT_EQ (name, "Bad");
    EXPECT_TRUE (PresetNames::checkPresetName (name).wasOk());
}
