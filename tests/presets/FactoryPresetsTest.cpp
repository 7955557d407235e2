/*
 * Holds the factory presets as a table of settings and checks each place the files appear against
 * it. The first test has the plug-in write every table entry and compares the bytes with the
 * source tree, or replaces the source files when fixtures are being written. The second loads
 * those files and compares parameters with the settings applied directly. The last two follow the
 * same bytes into the built bundle and from there into a new user's preset folder, so a changed
 * table entry needs new fixtures first and then a new bundle.
 */
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "support/ScopedHomeFolder.h"
#include "support/TestEnvironment.h"
#include "support/Vst3Host.h"

namespace
{
    using namespace ParameterIDs;

    // Climbs from tests/presets past tests to its sibling presets/factory. This relies on __FILE__
    // being an absolute path and on the source tree still being there when the test runs.
    juce::File factorySourceFolder()
    {
        return juce::File (__FILE__).getParentDirectory().getParentDirectory().getSiblingFile ("presets").getChildFile ("factory");
    }

    juce::File bundlePresetsFolder()
    {
        return TestEnvironment::builtBundle().getChildFile ("Contents/Resources/Presets");
    }

    // SKARNVEL_WRITE_PRESET_FIXTURES=1 writes the factory set into the source
    // tree from the table below instead of comparing with it.
    bool writingFixtures() { return std::getenv ("SKARNVEL_WRITE_PRESET_FIXTURES") != nullptr; }

    // Takes the value in the parameter's own units, such as 2500 for cutoff, and normalises it
    // because setValueNotifyingHost() expects 0 to 1.
    void setPlain (SkarnvelAudioProcessor& processor, Param p, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id (p));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    struct FactoryPreset
    {
        const char* fileName;
        const char* notes;
        std::function<void (SkarnvelAudioProcessor&)> settings;
    };

    // The factory set: a preset per kind of excitation, each a small step
    // from the default instrument.
    const std::vector<FactoryPreset>& factoryPresets()
    {
        // Built on the first call and kept for the whole run, so the returned reference stays
        // valid.
        static const std::vector<FactoryPreset> presets {
            { "Bars.Struck Bars.kspreset", "A pitched bar striking the five coupled bars.",
              [] (SkarnvelAudioProcessor&) {} },
            { "Strings.Plucked String.kspreset", "A plucked string driving the bars.",
              [] (SkarnvelAudioProcessor& p)
              {
                  // etype, like gdon and vcfon below, is a property of the state tree and is set
                  // there directly; setPlain() is for parameters.
                  p.apvts.state.setProperty (etype, 2, nullptr);
                  setPlain (p, stringpluckpos, 30.0f);
                  setPlain (p, stringsustain, 9.0f);
              } },
            { "Strings.Bowed String.kspreset", "A bowed string driving the bars.",
              [] (SkarnvelAudioProcessor& p)
              {
                  p.apvts.state.setProperty (etype, 3, nullptr);
                  setPlain (p, stringsustain, 12.0f);
                  setPlain (p, stringtone, 40.0f);
              } },
            { "Strikes.Repeating Strikes.kspreset", "Strikers repeating into the bars, with the delay on.",
              [] (SkarnvelAudioProcessor& p)
              {
                  p.apvts.state.setProperty (etype, 5, nullptr);
                  p.apvts.state.setProperty (gdon, 1, nullptr);
                  setPlain (p, strikerate, 6.0f);
              } },
            { "Leads.Saw Lead.kspreset", "A sawtooth lead through the low-pass filter.",
              [] (SkarnvelAudioProcessor& p)
              {
                  p.apvts.state.setProperty (etype, 1, nullptr);
                  p.apvts.state.setProperty (vcfon, 1, nullptr);
                  setPlain (p, cutoff, 2500.0f);
                  setPlain (p, resonance, 40.0f);
              } },
        };
        return presets;
    }

    // Lists directories too, so a stray folder also shows up as a difference, but does not descend
    // into them. The order of findChildFiles() is not guaranteed, so this list and the table's are
    // sorted the same way before they are compared.
    juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    juce::StringArray tableFileNames()
    {
        juce::StringArray names;
        for (auto& preset : factoryPresets())
            names.add (preset.fileName);
        names.sort (false);
        return names;
    }

    // A file that cannot be opened gives an empty block, so a preset missing on one side shows up
    // as a mismatch.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

TEST (FactoryPresets, TheCheckedInSetIsWhatThePlugInWritesForItsSettings)
{
    ScopedHomeFolder home;
    const auto scratch = home.folder().getChildFile ("scratch");
    ASSERT_TRUE (scratch.createDirectory().wasOk());
    const PresetFolder folder (scratch.getFullPathName());

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.fileName);
        // A new processor for each preset keeps settings from carrying over: the gdon of Repeating
        // Strikes would otherwise end up in Saw Lead.
        SkarnvelAudioProcessor processor;
        preset.settings (processor);

        const auto written = scratch.getChildFile (preset.fileName);
        ASSERT_TRUE (PresetFile::writePresetFile (processor.apvts, preset.notes, written, folder).wasOk());

        const auto checkedIn = factorySourceFolder().getChildFile (preset.fileName);
        // The preset is written to the scratch folder first, so the source tree changes only in
        // this mode. The comparison below then checks the copy.
        if (writingFixtures())
            ASSERT_TRUE (written.copyFileTo (checkedIn));

        EXPECT_TRUE (bytesOf (written) == bytesOf (checkedIn));
    }

    // Catches a file that no table entry names. Writing fixtures does not delete such a file, so
    // after renaming a preset the old one has to be removed by hand.
    EXPECT_EQ (fileNamesIn (factorySourceFolder()), tableFileNames());
}

TEST (FactoryPresets, EveryFactoryPresetLoadsWithItsSettings)
{
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.fileName);
        // One processor gets the settings directly and the other only reads the file, so
        // parameters the preset leaves at their defaults are compared too.
        SkarnvelAudioProcessor expected, loaded;
        preset.settings (expected);

        ASSERT_TRUE (PresetFile::loadPresetFile (loaded.apvts, factorySourceFolder().getChildFile (preset.fileName)).wasOk());

        EXPECT_EQ (loaded.apvts.state.getProperty (presetnotes).toString(), preset.notes);
        EXPECT_EQ ((int) loaded.apvts.state.getProperty (etype), (int) expected.apvts.state.getProperty (etype));
        for (int i = 0; i < numParameters; ++i)
            EXPECT_FLOAT_EQ (loaded.rawParameterValues[(size_t) i]->load(), expected.rawParameterValues[(size_t) i]->load())
                << id ((Param) i);
    }
}

TEST (FactoryPresets, TheBuiltBundleCarriesTheFactorySet)
{
    // Stops here if the folder is missing, since its listing would only be empty and hide the
    // reason.
    ASSERT_TRUE (bundlePresetsFolder().isDirectory()) << bundlePresetsFolder().getFullPathName();
    EXPECT_EQ (fileNamesIn (bundlePresetsFolder()), tableFileNames());

    for (const auto& name : tableFileNames())
        EXPECT_TRUE (bytesOf (bundlePresetsFolder().getChildFile (name)) == bytesOf (factorySourceFolder().getChildFile (name))) << name;
}

TEST (FactoryPresets, TheHostedPlugInFindsItsFactorySetFromItsOwnBinary)
{
    // A new user loads the bundle in a host: the plug-in locates the
    // Resources of the bundle it was loaded from and fills the user's folder.
    ScopedHomeFolder home;

    // The scoped home has to exist before this call, because loading is what fills the presets
    // folder. Being declared first, it also outlives the hosted instance.
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;

    EXPECT_EQ (fileNamesIn (home.presetsFolder()), tableFileNames());
    for (const auto& name : tableFileNames())
        EXPECT_TRUE (bytesOf (home.presetsFolder().getChildFile (name)) == bytesOf (factorySourceFolder().getChildFile (name))) << name;
}
