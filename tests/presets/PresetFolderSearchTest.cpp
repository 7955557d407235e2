/*
 * Checks what constructing a plugin processor does to the user's presets folder, and where the
 * factory presets are looked up. Each fixture test prepares a scoped home folder on disk,
 * constructs a processor, then reads the folder back, because the install work is done by the time
 * the constructor returns. The factory source is redirected through a static override, so SetUp
 * must set it before a processor exists and TearDown must clear it. The last test needs no
 * fixture, since it only maps paths to paths.
 */
#include <gtest/gtest.h>

#include "presets/PresetLocations.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "support/ScopedHomeFolder.h"

namespace
{
    // A user with no presets yet, and a factory folder of three presets.
    class PresetFolderSearchTest : public testing::Test
    {
    protected:
        // Must finish before a test constructs a processor, as the constructor is what reads the
        // factory folder.
        void SetUp() override
        {
            factory = home.folder().getChildFile ("bundle/Contents/Resources/Presets");
            ASSERT_TRUE (factory.createDirectory().wasOk());
            for (auto* name : { "Bars.One.kspreset", "Pads.Two.kspreset", "Strikes.Three.kspreset" })
                ASSERT_TRUE (factory.getChildFile (name).replaceWithText (juce::String ("factory ") + name));

            PresetLocations::setFactoryFolderOverride (factory);
        }

        // The override is static and outlives the fixture, so without this reset later tests would
        // see a factory path from this one.
        void TearDown() override { PresetLocations::setFactoryFolderOverride ({}); }

        // Lists with "*" so that stray files show up too. The sort is case-sensitive: a leading
        // dot comes first, then capitals, then lower case, which puts notes.txt last.
        juce::StringArray presetNames() const
        {
            juce::StringArray names;
            for (auto& f : home.presetsFolder().findChildFiles (juce::File::findFiles, false, "*"))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        ScopedHomeFolder home;
        juce::File factory;
    };
}

TEST_F (PresetFolderSearchTest, TheDataFolderLiesInTheUsersConfigFolder)
{
    SkarnvelAudioProcessor processor;

    EXPECT_EQ (processor.getDataFolder(), home.folder().getChildFile (".config/Korvane Sonics/Skarnvel Vonde").getFullPathName());
    EXPECT_TRUE (home.presetsFolder().isDirectory());
}

TEST_F (PresetFolderSearchTest, TheFirstInstanceInstallsTheFactorySetAndASecondDoesNot)
{
    {
        // The scope destroys the first instance before the folder is changed, so the second one
        // starts from what is on disk.
        SkarnvelAudioProcessor first;
    }

    EXPECT_EQ (presetNames().joinIntoString ("|"), "Bars.One.kspreset|Pads.Two.kspreset|Strikes.Three.kspreset");

    // A user who deleted and edited presets keeps that choice.
    ASSERT_TRUE (home.presetsFolder().getChildFile ("Bars.One.kspreset").deleteFile());
    ASSERT_TRUE (home.presetsFolder().getChildFile ("Pads.Two.kspreset").replaceWithText ("edited"));

    SkarnvelAudioProcessor second;

    // Two presets are left, so the folder is not empty: the deleted Bars.One stays deleted, and
    // the edited text is not overwritten by the factory copy.
    EXPECT_EQ (presetNames().joinIntoString ("|"), "Pads.Two.kspreset|Strikes.Three.kspreset");
    EXPECT_EQ (home.presetsFolder().getChildFile ("Pads.Two.kspreset").loadFileAsString(), "edited");
}

TEST_F (PresetFolderSearchTest, AFolderHoldingOnlyTheBareExtensionCountsAsEmpty)
{
    ASSERT_TRUE (home.presetsFolder().createDirectory().wasOk());
    ASSERT_TRUE (home.presetsFolder().getChildFile (".kspreset").replaceWithText ("bare"));
    ASSERT_TRUE (home.presetsFolder().getChildFile ("notes.txt").replaceWithText ("not a preset"));

    // Neither existing file counts as a preset, so the three factory files are added beside them,
    // giving five names.
    SkarnvelAudioProcessor processor;

    EXPECT_EQ (presetNames().joinIntoString ("|"),
               ".kspreset|Bars.One.kspreset|Pads.Two.kspreset|Strikes.Three.kspreset|notes.txt");
}

TEST_F (PresetFolderSearchTest, OnePresetIsEnoughToSkipTheFactorySet)
{
    ASSERT_TRUE (home.presetsFolder().createDirectory().wasOk());
    ASSERT_TRUE (home.presetsFolder().getChildFile ("X.kspreset").replaceWithText ("mine"));

    // The folder holds one preset that shares no name with the factory set, so an install would
    // show up as extra names, not as a silent overwrite.
    SkarnvelAudioProcessor processor;

    EXPECT_EQ (presetNames().joinIntoString ("|"), "X.kspreset");
}

TEST_F (PresetFolderSearchTest, AMissingFactoryFolderCopiesNothing)
{
    // The override set in SetUp still points at this path, which now no longer exists.
    ASSERT_TRUE (factory.deleteRecursively());

    SkarnvelAudioProcessor processor;

    EXPECT_TRUE (home.presetsFolder().isDirectory());
    EXPECT_TRUE (presetNames().isEmpty());
}

TEST_F (PresetFolderSearchTest, APresetsFolderThatCannotBeCreatedIsNotReported)
{
    // A file where the folder should be: nothing can be created or copied.
    const auto dataFolder = home.presetsFolder().getParentDirectory();
    // The parent has to exist first, or the blocking file could not be written.
    ASSERT_TRUE (dataFolder.createDirectory().wasOk());
    ASSERT_TRUE (home.presetsFolder().replaceWithText ("in the way"));

    SkarnvelAudioProcessor processor;

    // The constructor completes and still gives the normal data folder, and the blocking file
    // keeps its content.
    EXPECT_EQ (processor.getDataFolder(), dataFolder.getFullPathName());
    EXPECT_TRUE (home.presetsFolder().existsAsFile());
    EXPECT_EQ (home.presetsFolder().loadFileAsString(), "in the way");
}

TEST (PresetLocations, TheFactoryFolderSitsInTheBundleResources)
{
    const auto bundle = juce::File ("/vst3/Skarnvel Vonde.vst3");

    // The binary sits in an architecture folder under Contents, and the presets are in a sibling
    // of that folder. A binary outside such a bundle, or an empty File, gives an empty File.
    EXPECT_EQ (PresetLocations::factoryFolderForBinary (bundle.getChildFile ("Contents/x86_64-linux/Skarnvel Vonde.so")),
               bundle.getChildFile ("Contents/Resources/Presets"));
    EXPECT_EQ (PresetLocations::factoryFolderForBinary (juce::File ("/usr/bin/host")), juce::File());
    EXPECT_EQ (PresetLocations::factoryFolderForBinary (juce::File()), juce::File());
}
