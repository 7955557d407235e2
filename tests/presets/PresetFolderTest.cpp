/*
 * Exercises PresetFolder against a real temporary directory: listing, building paths for new
 * presets, filing presets that have no category, and deciding whether a file belongs to the
 * folder. The fixture creates a root with a Presets folder inside it, so a file that escapes
 * upwards by one level still lands where a test can find it. Tests write files, call a freshly
 * built PresetFolder, and compare the listing, the returned paths or the file contents. Refused
 * paths come back as an empty string, not as an error.
 */
#include <gtest/gtest.h>

#include "presets/PresetFolder.h"
#include "support/TemporaryFolder.h"

namespace
{
    class PresetFolderTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            root = TemporaryFolder::uniqueLocation ("skarnvel-preset-folder");
            ASSERT_TRUE (root.createDirectory().wasOk());
            folderFile = root.getChildFile ("Presets");
            ASSERT_TRUE (folderFile.createDirectory().wasOk());
        }

        // Removes the whole root, so files a test put beside Presets go as well.
        void TearDown() override { root.deleteRecursively(); }

        // Each file contains its own original name, so after a rename the content still tells
        // which file it was. A failed ASSERT here leaves only this helper, not the calling test.
        void addFiles (std::initializer_list<const char*> names)
        {
            for (auto* name : names)
                ASSERT_TRUE (folderFile.getChildFile (name).replaceWithText (name));
        }

        // Keeps the order PresetFolder returned, so comparing this string also checks the sorting.
        juce::String listing() const
        {
            juce::StringArray names;
            for (auto& file : folder().getSortedPresetList())
                names.add (file.getFileName());
            return names.joinIntoString ("|");
        }

        // Shows directories and non-presets too. It sorts by itself because a directory scan
        // promises no order.
        juce::String everythingInFolder() const
        {
            juce::StringArray names;
            for (auto& entry : folderFile.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (entry.getFileName());
            names.sort (false);
            return names.joinIntoString ("|");
        }

        // Builds a new object for each call, so no state is carried from one call to the next and
        // results come from the disk.
        PresetFolder folder() const { return PresetFolder (folderFile.getFullPathName()); }
        juce::String pathOf (const char* fileName) const { return folderFile.getChildFile (fileName).getFullPathName(); }

        juce::File root, folderFile;
    };
}

TEST_F (PresetFolderTest, ListsOnlyPresetFilesDirectlyInTheFolderInNaturalOrder)
{
    // Natural order ignores case, so bass.X comes before Bass.Y, and compares digits as numbers,
    // so Pad 2 comes before Pad 10. The .bak file must drop out although .kspreset occurs inside
    // its name.
    addFiles ({ "Pads.Pad 10.kspreset", "Pads.Pad 2.kspreset", "bass.X.kspreset", "Bass.Y.kspreset",
                "notes.txt", "Leads.Saw.kspreset.bak", ".kspreset" });
    // A directory that carries the preset extension must not be listed.
    ASSERT_TRUE (folderFile.getChildFile ("Folder.kspreset").createDirectory().wasOk());
    ASSERT_TRUE (folderFile.getChildFile ("Sub").createDirectory().wasOk());
    ASSERT_TRUE (folderFile.getChildFile ("Sub/Bars.Deep.kspreset").replaceWithText ("x"));

    EXPECT_EQ (listing(), ".kspreset|bass.X.kspreset|Bass.Y.kspreset|Pads.Pad 2.kspreset|Pads.Pad 10.kspreset");
}

TEST_F (PresetFolderTest, AnEmptyOrMissingFolderListsNothing)
{
    EXPECT_EQ (listing(), "");
    EXPECT_TRUE (PresetFolder ({}).getSortedPresetList().isEmpty());
    EXPECT_TRUE (PresetFolder (root.getChildFile ("missing").getFullPathName()).getSortedPresetList().isEmpty());
}

TEST_F (PresetFolderTest, MakePresetPathBuildsCategoryDotNameInTheFolder)
{
    EXPECT_EQ (folder().makePresetPath ("Warm", "Pads"), pathOf ("Pads.Warm.kspreset"));
    // Dots are allowed in the name, because only the first dot separates the category from the
    // rest.
    EXPECT_EQ (folder().makePresetPath ("Soft.Warm", "Pads"), pathOf ("Pads.Soft.Warm.kspreset"));
    EXPECT_EQ (PresetFolder ({}).makePresetPath ("Warm", "Pads"), "");
}

TEST_F (PresetFolderTest, NamesThatWouldLeaveTheFolderAreRefusedAndNothingIsWritten)
{
    // One existing preset gives the later checks a known state: any extra file changes the listing
    // or the count.
    addFiles ({ "Pads.Warm.kspreset" });
    const auto before = everythingInFolder();

    // The first four pairs have a bad name, the other five a bad category. A.B is refused because
    // A.B.Warm.kspreset would read back as category A with the name B.Warm.
    const std::pair<const char*, const char*> refused[] = {
        { "../../escape", "Pads" }, { "a/b", "Pads" }, { "..", "Pads" }, { "x\\y", "Pads" },
        { "Warm", "../Pads" }, { "Warm", "Pa/ds" }, { "Warm", ".." }, { "Warm", "" }, { "Warm", "A.B" },
    };

    for (const auto& [name, category] : refused)
    {
        SCOPED_TRACE (juce::String (name) + " in " + category);
        EXPECT_TRUE (PresetFolder::checkNewPreset (name, category).failed());
        EXPECT_EQ (folder().makePresetPath (name, category), "");
    }

    EXPECT_EQ (everythingInFolder(), before);
    // Searches recursively from the root, so it also covers the level above Presets. Category
    // ../Pads, for example, would give root/Pads.Warm.kspreset and raise the count to 2.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*").size(), 1);
}

TEST_F (PresetFolderTest, GetPresetFileTakesTheCategoryOfTheClampedListEntry)
{
    addFiles ({ "Bass.B1.kspreset", "Leads.L1.kspreset", "Pads.P1.kspreset" });

    struct Case { int index; const char* expected; };
    // With three entries the valid indexes are 0 to 2: 3 and 1000 clamp to 2 and give Pads, while
    // -1 and the smallest int clamp to 0 and give Bass.
    const Case cases[] = {
        { 0, "Bass.Name.kspreset" }, { 1, "Leads.Name.kspreset" }, { 2, "Pads.Name.kspreset" },
        { 3, "Pads.Name.kspreset" }, { 1000, "Pads.Name.kspreset" },
        { -1, "Bass.Name.kspreset" }, { std::numeric_limits<int>::min(), "Bass.Name.kspreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (folder().getPresetFile ("Name", c.index), pathOf (c.expected));
    }
}

TEST_F (PresetFolderTest, GetPresetFileWithAnEmptyListNamesAFileStartingWithADot)
{
    // There is no entry to take a category from, so it stays empty: nothing, a dot, Warm and the
    // extension give .Warm.kspreset. An empty name leaves just the two dots before kspreset.
    EXPECT_EQ (folder().getPresetFile ("Warm", 0), pathOf (".Warm.kspreset"));
    EXPECT_EQ (folder().getPresetFile ("", 3), pathOf ("..kspreset"));
}

TEST_F (PresetFolderTest, GetPresetFileRefusesANameThatWouldLeaveTheFolder)
{
    // With one valid entry the category is Pads, so the refusals below come from the name alone.
    addFiles ({ "Pads.P1.kspreset" });
    EXPECT_EQ (folder().getPresetFile ("../../x", 0), "");
    EXPECT_EQ (folder().getPresetFile ("a\\b", 0), "");
    EXPECT_EQ (PresetFolder ({}).getPresetFile ("Warm", 0), "");
}

TEST_F (PresetFolderTest, UncategorisedPresetsAreFiledUnderUncategorized)
{
    // The first three have no category. Filing puts "Uncategorized." in front of the whole file
    // name, so .Cold.kspreset gets two dots in a row. Pads.Kept has a category and readme.txt is
    // no preset, so both stay.
    addFiles ({ "Warm.kspreset", ".Cold.kspreset", ".kspreset", "Pads.Kept.kspreset", "readme.txt" });

    folder().moveUncategorisedPresets();

    EXPECT_EQ (listing(), "Pads.Kept.kspreset|Uncategorized..Cold.kspreset|Uncategorized..kspreset|Uncategorized.Warm.kspreset");
    EXPECT_EQ (folderFile.getChildFile ("Uncategorized.Warm.kspreset").loadFileAsString(), "Warm.kspreset");
    EXPECT_TRUE (folderFile.getChildFile ("readme.txt").existsAsFile());
    // The split is at the first dot, so the second one survives as part of the display name.
    EXPECT_EQ (PresetFolder::getPresetDisplayName ("Uncategorized..Cold.kspreset"), ".Cold");
}

TEST_F (PresetFolderTest, FilingNeverReplacesAPresetAlreadyUnderTheNewName)
{
    // The target name and its (2) variant are both taken, so Warm.kspreset has to move on to (3).
    // The contents checked below prove that neither existing file was replaced.
    addFiles ({ "Warm.kspreset", "Uncategorized.Warm.kspreset", "Uncategorized.Warm (2).kspreset" });

    folder().moveUncategorisedPresets();

    EXPECT_EQ (listing(), "Uncategorized.Warm (2).kspreset|Uncategorized.Warm (3).kspreset|Uncategorized.Warm.kspreset");
    EXPECT_EQ (folderFile.getChildFile ("Uncategorized.Warm.kspreset").loadFileAsString(), "Uncategorized.Warm.kspreset");
    EXPECT_EQ (folderFile.getChildFile ("Uncategorized.Warm (2).kspreset").loadFileAsString(), "Uncategorized.Warm (2).kspreset");
    EXPECT_EQ (folderFile.getChildFile ("Uncategorized.Warm (3).kspreset").loadFileAsString(), "Warm.kspreset");
}

TEST_F (PresetFolderTest, AFailedMoveLeavesTheFileWhereItWas)
{
    // 250 characters fit a file name; with "Uncategorized." in front they do
    // not, so the rename (and its copy fallback) must fail.
    const auto longName = juce::String::repeatedString ("w", 241) + ".kspreset";
    // 241 letters plus 9 for the extension make 250; the 14 characters of the prefix would make
    // 264, over the usual limit of 255. The file is written with appendText because
    // replaceWithText goes through a temporary file with a longer name.
    ASSERT_TRUE (folderFile.getChildFile (longName).appendText ("long"));
    addFiles ({ "Short.kspreset" });

    folder().moveUncategorisedPresets();

    EXPECT_EQ (folderFile.getChildFile (longName).loadFileAsString(), "long");
    EXPECT_TRUE (folderFile.getChildFile ("Uncategorized.Short.kspreset").existsAsFile());
    // Both presets are still listed, one under its old name and one under its new name.
    EXPECT_EQ (folder().getSortedPresetList().size(), 2);
}

TEST_F (PresetFolderTest, HoldsOnlyPlainFilesDirectlyInside)
{
    EXPECT_TRUE (folder().holds (folderFile.getChildFile ("Pads.Warm.kspreset")));
    EXPECT_FALSE (folder().holds (root.getChildFile ("Pads.Warm.kspreset")));
    // The text of this path begins with the folder's own path, but the ".." leads back to root, so
    // comparing prefixes would not be enough.
    EXPECT_FALSE (folder().holds (juce::File (folderFile.getFullPathName() + "/../Pads.Warm.kspreset")));
    EXPECT_FALSE (folder().holds (folderFile.getChildFile ("Sub/Pads.Warm.kspreset")));
    // The folder does not hold itself; its parent is root.
    EXPECT_FALSE (folder().holds (folderFile));
    EXPECT_FALSE (PresetFolder ({}).holds (folderFile.getChildFile ("Pads.Warm.kspreset")));
}
