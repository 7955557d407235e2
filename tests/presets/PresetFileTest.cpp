/*
 * Writes presets from a real processor and loads them back, then feeds the loader damaged, hostile
 * and oddly encoded files. The rule behind most checks is all or nothing: a load or save that
 * fails returns a message and leaves the state and the folder as they were. Each test works in a
 * temporary folder of its own, with the presets folder one level down so that a file written
 * outside it can be found. The FIFO, device and inotify checks need a Linux system.
 */
#include <cstdlib>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "support/TemporaryFolder.h"
#include "processor/SkarnvelAudioProcessor.h"

namespace
{
    using namespace ParameterIDs;

    // Found from the path of this source file at compile time, so the source folder must still be
    // there when the tests run.
    juce::File goldenFolder() { return juce::File (__FILE__).getSiblingFile ("golden"); }

    // SKARNVEL_WRITE_PRESET_FIXTURES=1 rewrites the golden file instead of
    // comparing with it (after a deliberate change of the file format).
    bool writingFixtures() { return std::getenv ("SKARNVEL_WRITE_PRESET_FIXTURES") != nullptr; }

    // The files lie under root/Presets and not in root itself, so a test can search root for
    // anything that got out of the presets folder.
    class PresetFileTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            root = TemporaryFolder::uniqueLocation ("skarnvel-preset-file");
            ASSERT_TRUE (root.createDirectory().wasOk());
            presets = root.getChildFile ("Presets");
            ASSERT_TRUE (presets.createDirectory().wasOk());
        }

        // Symbolic links are not followed, so the link to a device is removed and not its target.
        void TearDown() override { root.deleteRecursively(); }

        PresetFolder folder() const { return PresetFolder (presets.getFullPathName()); }

        // Written as plain UTF-8 with no byte order mark and with line ends left as given, so the
        // loader sees exactly this text. Each call replaces the file of the one before.
        juce::File presetWithText (const juce::String& text) const
        {
            auto file = presets.getChildFile ("Test.Case.kspreset");
            EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
            return file;
        }

        // For content that must not pass through a string, such as UTF-16 with its zero bytes.
        juce::File presetWithBytes (const void* data, size_t size) const
        {
            auto file = presets.getChildFile ("Test.Bytes.kspreset");
            EXPECT_TRUE (file.replaceWithData (data, size));
            return file;
        }

        // The whole state as one text, for comparing before and after. copyState first brings
        // moved parameters into the tree, so a parameter change shows up here as well as a
        // property change.
        static juce::String stateText (SkarnvelAudioProcessor& processor)
        {
            return PresetFile::renderPresetText (processor.apvts.copyState());
        }

        // The host call takes a value scaled to 0..1, so the plain value is converted with the
        // parameter's own range.
        static void setPlain (SkarnvelAudioProcessor& processor, Param p, float plainValue)
        {
            auto* parameter = processor.apvts.getParameter (id (p));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        static float plainValue (SkarnvelAudioProcessor& processor, Param p)
        {
            auto* parameter = processor.apvts.getParameter (id (p));
            return parameter->convertFrom0to1 (parameter->getValue());
        }

        // A processor whose every parameter and property differs from a
        // fresh one.
        static void changeEverything (SkarnvelAudioProcessor& processor)
        {
            for (int i = 0; i < numParameters; ++i)
            {
                auto* parameter = processor.apvts.getParameter (id ((Param) i));
                // Parameter 0 gets 0.05 and no result reaches 0.95, so both ends of the range are
                // avoided. The factor 37 moves neighbouring parameters apart, so values mixed up
                // between them would be noticed. A result that happens to equal the default is
                // shifted by 0.1, or the parameter would not differ from a fresh one.
                const auto normalised = 0.05f + 0.9f * (float) ((i * 37) % numParameters) / (float) numParameters;
                parameter->setValueNotifyingHost (juce::approximatelyEqual (normalised, parameter->getDefaultValue())
                                                      ? normalised + 0.1f : normalised);
            }

            auto& state = processor.apvts.state;
            for (const auto& property : statePropertyTable)
            {
                const auto& name = *property.identifier;
                // The text holds markup characters, quotes and a non-ASCII letter, which need
                // escaping or encoding. A real value lands about a third of the way into its
                // range. A property with maximum 1 is flipped from its default, so 0 becomes 1;
                // one with a larger range gets 2.
                if (property.kind == PropertyKind::text)
                    state.setProperty (name, juce::String::fromUTF8 ("Notes <&> \"quoted\" caf\xc3\xa9"), nullptr);
                else if (property.kind == PropertyKind::real)
                    state.setProperty (name, property.minimum + (property.maximum - property.minimum) * 0.321, nullptr);
                else
                    state.setProperty (name, property.maximum == 1.0 ? 1 - (int) property.defaultValue
                                                                     : juce::jmin ((int) property.maximum, 2), nullptr);
            }
        }

        juce::File root, presets;
    };

    // Watches a file for being opened or read, through the kernel.
    class OpenWatch
    {
    public:
        // Non-blocking, so that asking for events when there are none returns at once and does not
        // hang the test.
        explicit OpenWatch (const juce::File& file)
            : descriptor (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
        {
            if (descriptor >= 0)
                watch = inotify_add_watch (descriptor, file.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS);
        }

        ~OpenWatch() { if (descriptor >= 0) ::close (descriptor); }

        // Must be checked before a test relies on the watch: without a working one, "no access
        // seen" would mean nothing.
        bool isWatching() const { return descriptor >= 0 && watch >= 0; }

        // Empties the queue of events, so each call reports only what happened since the one
        // before. The loop ends when read finds nothing more and returns -1.
        bool sawAnyAccess()
        {
            // The kernel writes inotify_event records into this buffer, hence the alignment. Only
            // their arrival counts; their contents are not looked at.
            alignas (inotify_event) char buffer[4096];
            bool seen = false;
            while (::read (descriptor, buffer, sizeof (buffer)) > 0)
                seen = true;
            return seen;
        }

    private:
        int descriptor = -1, watch = -1;
    };
}

TEST_F (PresetFileTest, ASavedFileMatchesTheGoldenText)
{
    SkarnvelAudioProcessor processor;
    const auto target = presets.getChildFile ("Bars.Default.kspreset");

    ASSERT_TRUE (PresetFile::writePresetFile (processor.apvts, "Preset notes", target, folder()).wasOk());

    // Compared as bytes, so that a change in line ends or encoding counts as a difference too.
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    const auto text = written.toString();

    const auto golden = goldenFolder().getChildFile ("DefaultInstrument.kspreset");
    // Only the presence of the variable counts, whatever its value. The file just written is read
    // back below, so the comparison then passes, while the checks on the shape of the text still
    // apply.
    if (writingFixtures())
        ASSERT_TRUE (golden.replaceWithData (written.getData(), written.getSize()));

    juce::MemoryBlock expected;
    ASSERT_TRUE (golden.loadFileAsData (expected));
    EXPECT_TRUE (written == expected) << text;

    // The shape of the text, independently of the golden bytes.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<APVTSSkarnvelpluginin currentpreset=\"0\" "));
    EXPECT_TRUE (text.endsWith ("</APVTSSkarnvelpluginin>\r\n"));
    // With every CR LF pair taken out, no single CR or LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"cutoff\" value=\"3000.0\"/>\r\n"));

    // Attributes wrap once a line passes 60 columns.
    const auto lines = juce::StringArray::fromLines (text);
    EXPECT_EQ (lines[1], "");
    EXPECT_GT (lines.size(), 2 + 94);
    EXPECT_TRUE (lines[2].startsWith ("<APVTSSkarnvelpluginin ") && ! lines[2].endsWith (">"));
}

TEST_F (PresetFileTest, WriteThenReadRestoresEveryParameterAndPropertyButTheCallersMpeMode)
{
    SkarnvelAudioProcessor source;
    changeEverything (source);
    const auto target = presets.getChildFile ("Pads.Everything.kspreset");
    const auto notes = juce::String::fromUTF8 ("Line one\nLine two <&> \xe2\x82\xac");

    ASSERT_TRUE (PresetFile::writePresetFile (source.apvts, notes, target, folder()).wasOk());

    SkarnvelAudioProcessor loaded;
    // The changed source has 1 here, so a fresh 0 makes it visible which of the two values ends up
    // in the state.
    ASSERT_EQ ((int) loaded.apvts.state.getProperty (mpemode), 0);

    // The bar keeps the MPE mode across a load.
    const int keptMpeMode = loaded.apvts.state.getProperty (mpemode);
    // The loader itself takes the file's MPE mode. Keeping the old one is up to the caller, who
    // reads it before and writes it back after, as done here.
    ASSERT_TRUE (PresetFile::loadPresetFile (loaded.apvts, target).wasOk());
    EXPECT_EQ ((int) loaded.apvts.state.getProperty (mpemode), 1);
    loaded.apvts.state.setProperty (mpemode, keptMpeMode, nullptr);

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (id ((Param) i));
        EXPECT_FLOAT_EQ (plainValue (loaded, (Param) i), plainValue (source, (Param) i));
        // The raw value is what the processor reads, so it is checked next to the parameter
        // itself; one could be updated without the other.
        EXPECT_FLOAT_EQ (loaded.rawParameterValues[(size_t) i]->load(), source.rawParameterValues[(size_t) i]->load());
    }

    // Every property, and the file's own name.
    EXPECT_EQ (loaded.apvts.state.getNumProperties(), numStateProperties + 1);
    EXPECT_EQ (loaded.apvts.state.getProperty (presetfile).toString(), "Pads.Everything.kspreset");
    EXPECT_FALSE (source.apvts.state.hasProperty (presetfile));
    for (const auto& property : statePropertyTable)
    {
        const auto& name = *property.identifier;
        SCOPED_TRACE (name.toString());

        // MPE mode was put back by hand above. For text the expected value is the notes passed to
        // the save, which replace those in the source's state.
        if (name == mpemode)
            EXPECT_EQ ((int) loaded.apvts.state.getProperty (name), 0);
        else if (property.kind == PropertyKind::text)
            EXPECT_EQ (loaded.apvts.state.getProperty (name).toString(), notes);
        else
            EXPECT_DOUBLE_EQ ((double) loaded.apvts.state.getProperty (name), (double) source.apvts.state.getProperty (name));
    }
}

TEST_F (PresetFileTest, AControlMovedJustBeforeSavingIsSaved)
{
    SkarnvelAudioProcessor processor;
    setPlain (processor, cutoff, 1234.0f);

    // The framework writes a moved parameter into the tree only later, from
    // its timer; the save must not depend on that.
    const auto staleChild = processor.apvts.state.getChildWithProperty ("id", "cutoff");
    // An assert on the starting point: if the tree already had the new value, the test would prove
    // nothing about the save fetching it.
    ASSERT_FLOAT_EQ ((float) staleChild.getProperty ("value"), 3000.0f);

    const auto target = presets.getChildFile ("Leads.Moved.kspreset");
    ASSERT_TRUE (PresetFile::writePresetFile (processor.apvts, "moved", target, folder()).wasOk());

    EXPECT_TRUE (target.loadFileAsString().contains ("<PARAM id=\"cutoff\" value=\"1234.0\"/>"));
    // The notes given to a save also become the notes of the running state.
    EXPECT_EQ (processor.apvts.state.getProperty (presetnotes).toString(), "moved");
}

TEST_F (PresetFileTest, WritingOutsideThePresetsFolderIsRefusedAndTouchesNothing)
{
    SkarnvelAudioProcessor processor;

    // A neighbour of the presets folder, a path that starts inside and climbs out with "..", a
    // folder below it and the folder itself. Only files directly in the folder may be written.
    const juce::File outside[] = {
        root.getChildFile ("Pads.Escaped.kspreset"),
        juce::File (presets.getFullPathName() + "/../Pads.Escaped.kspreset"),
        presets.getChildFile ("Sub/Pads.Escaped.kspreset"),
        presets,
    };

    for (const auto& target : outside)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto result = PresetFile::writePresetFile (processor.apvts, "changed", target, folder());
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }

    // The target must be judged before the new notes go into the state, or a refused save would
    // still have changed it.
    EXPECT_EQ (processor.apvts.state.getProperty (presetnotes).toString(), "Preset notes");
    // The search is recursive, so the single entry is the Presets folder: no preset, no "Sub"
    // folder and no temporary file was left anywhere.
    EXPECT_EQ (root.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);
}

TEST_F (PresetFileTest, AFailedWriteLeavesWhatWasThere)
{
    SkarnvelAudioProcessor processor;
    const auto inTheWay = presets.getChildFile ("Pads.Folder.kspreset");
    // Creating the inner file also creates a folder with the name of the target, and being
    // non-empty it cannot simply be replaced by a file.
    ASSERT_TRUE (inTheWay.getChildFile ("keep.txt").create().wasOk());

    EXPECT_TRUE (PresetFile::writePresetFile (processor.apvts, "x", inTheWay, folder()).failed());
    EXPECT_TRUE (inTheWay.getChildFile ("keep.txt").existsAsFile());

    // More than 300 characters, beyond the 255 bytes that common Linux file systems allow for one
    // name, so the failure comes from the system and not from the folder check.
    const auto tooLong = presets.getChildFile ("Pads." + juce::String::repeatedString ("n", 300) + ".kspreset");
    EXPECT_TRUE (PresetFile::writePresetFile (processor.apvts, "x", tooLong, folder()).failed());
    // Counts files only, so the folder in the way does not matter, but a leftover temporary file
    // would.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*").size(), 0);
}

TEST_F (PresetFileTest, BadFilesLeaveEveryParameterAndPropertyUnchanged)
{
    // Loadable by itself, so the cases built on it can only fail because of the document type put
    // in front.
    const juce::String validBody = "<APVTSSkarnvelpluginin etype=\"2\"><PARAM id=\"cutoff\" value=\"500.0\"/></APVTSSkarnvelpluginin>";

    // 200000 open tags and no closing one. A parser that calls itself for each level would run out
    // of stack, so this has to be turned away before such a parser gets to it.
    const auto deep = juce::String::repeatedString ("<a>", 200000);

    const std::pair<const char*, juce::String> cases[] = {
        { "empty", "" },
        { "not XML", "this is not a preset" },
        { "truncated", "<?xml version=\"1.0\"?><APVTSSkarnvelpluginin etype=\"2\"><PARAM id=\"cutoff\"" },
        { "another root", "<?xml version=\"1.0\"?><OtherPlugin etype=\"2\"><PARAM id=\"cutoff\" value=\"500.0\"/></OtherPlugin>" },
        { "internal DTD", "<?xml version=\"1.0\"?><!DOCTYPE APVTSSkarnvelpluginin [<!ENTITY e \"2\">]>" + validBody },
        { "lower-case doctype", "<?xml version=\"1.0\"?><!doctype APVTSSkarnvelpluginin>" + validBody },
        { "deeply nested", "<APVTSSkarnvelpluginin>" + deep },
        { "nested in a valid root", "<APVTSSkarnvelpluginin>" + juce::String::repeatedString ("<a>", 40)
                                       + juce::String::repeatedString ("</a>", 40) + "</APVTSSkarnvelpluginin>" },
        { "oversized", "<APVTSSkarnvelpluginin presetnotes=\"" + juce::String::repeatedString ("x", (int) PresetFile::maximumFileSize)
                           + "\"/>" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        SkarnvelAudioProcessor processor;
        // Values away from their defaults, so that a load which resets the state before it fails
        // shows up just like one that applies half a file.
        setPlain (processor, drive, 12.0f);
        processor.apvts.state.setProperty (etype, 5, nullptr);
        const auto before = stateText (processor);

        const auto result = PresetFile::loadPresetFile (processor.apvts, presetWithText (text));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        EXPECT_EQ (stateText (processor), before);
    }
}

TEST_F (PresetFileTest, OnlyRegularFilesAreRead)
{
    const auto fifo = presets.getChildFile ("Pipe.Fifo.kspreset");
    // Opening a FIFO for reading normally waits for a writer. There is none, so a reader that did
    // not check the file type would hang here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // This device never reaches an end, and the link gives it an ordinary preset name. The check
    // must look at what the link leads to.
    const auto toDevice = presets.getChildFile ("Link.Zero.kspreset");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (toDevice, true));

    const juce::File notRegular[] = { fifo, toDevice, presets, presets.getChildFile ("Missing.File.kspreset") };

    for (const auto& file : notRegular)
    {
        SCOPED_TRACE (file.getFullPathName());
        juce::String text ("untouched");
        EXPECT_TRUE (PresetFile::readPresetText (file, text).failed());
        // On failure the output text must keep what the caller had in it.
        EXPECT_EQ (text, "untouched");
    }
}

TEST_F (PresetFileTest, TextEncodingsAndTagCase)
{
    // The root tag is in lower case and must still be accepted. The literal is split after \x9f
    // because the following "e" would otherwise be read as part of the hex escape.
    const juce::String document = juce::String::fromUTF8 (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<apvtsskarnvelpluginin presetnotes=\"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xb9\" etype=\"3\">"
        "<PARAM id=\"cutoff\" value=\"777.0\"/></apvtsskarnvelpluginin>\r\n");

    juce::MemoryBlock utf8WithMark, utf16Little, utf16Big;
    utf8WithMark.append ("\xef\xbb\xbf", 3);
    utf8WithMark.append (document.toRawUTF8(), document.getNumBytesAsUTF8());

    const juce::uint8 littleMark[] = { 0xff, 0xfe }, bigMark[] = { 0xfe, 0xff };
    utf16Little.append (littleMark, 2);
    utf16Big.append (bigMark, 2);
    // Goes through UTF-16 units, so a character outside the basic range passes as two. Each unit
    // is split into bytes for both orders: "<", 0x3c, becomes 3c 00 in one and 00 3c in the other.
    // The declaration still says UTF-8, so the mark at the start has to decide.
    for (auto* p = document.toUTF16().getAddress(); *p != 0; ++p)
    {
        const juce::uint8 low = (juce::uint8) (*p & 0xff), high = (juce::uint8) (*p >> 8);
        const juce::uint8 little[] = { low, high }, big[] = { high, low };
        utf16Little.append (little, 2);
        utf16Big.append (big, 2);
    }

    for (const auto* bytes : { &utf8WithMark, &utf16Little, &utf16Big })
    {
        SkarnvelAudioProcessor processor;
        const auto result = PresetFile::loadPresetFile (processor.apvts, presetWithBytes (bytes->getData(), bytes->getSize()));

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (processor.apvts.state.getProperty (presetnotes).toString(), juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xb9"));
        EXPECT_EQ ((int) processor.apvts.state.getProperty (etype), 3);
        EXPECT_FLOAT_EQ (plainValue (processor, cutoff), 777.0f);
    }
}

TEST_F (PresetFileTest, MissingParametersTakeDefaultsAndMissingPropertiesStayAbsent)
{
    SkarnvelAudioProcessor processor;
    // Moved away from their defaults first, so that a value the load merely left alone is not
    // mistaken for a default it restored.
    setPlain (processor, cutoff, 900.0f);
    setPlain (processor, drive, 40.0f);
    setPlain (processor, delaynote, 4.0f);

    const auto file = presetWithText ("<?xml version=\"1.0\"?>\r\n<APVTSSkarnvelpluginin etype=\"2\" presetnotes=\"short\">"
                                      "<PARAM id=\"drive\" value=\"55.0\"/>"
                                      "<PARAM id=\"cutoff\"/>"
                                      "<PARAM id=\"resonance\" value=\"nan\"/>"
                                      "</APVTSSkarnvelpluginin>");

    ASSERT_TRUE (PresetFile::loadPresetFile (processor.apvts, file).wasOk());

    EXPECT_FLOAT_EQ (plainValue (processor, drive), 55.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, cutoff), spec (cutoff).defaultValue);       // child without a value
    EXPECT_FLOAT_EQ (plainValue (processor, delaynote), spec (delaynote).defaultValue); // no child at all
    EXPECT_FLOAT_EQ (plainValue (processor, resonance), spec (resonance).defaultValue); // not a number
    EXPECT_EQ (processor.apvts.state.getNumProperties(), 2);
    EXPECT_FALSE (processor.apvts.state.hasProperty (gdtype));
    // An absent property reads as 0 although it is not there, which is why hasProperty is checked
    // as well.
    EXPECT_EQ ((int) processor.apvts.state.getProperty (gdtype), 0);
    // The file had no child for this parameter. The load adds one holding the default, so the tree
    // names the parameter again.
    EXPECT_EQ (processor.apvts.state.getChildWithProperty ("id", "delaynote").getProperty ("value").toString(), "2.0");
}

TEST_F (PresetFileTest, LoadedValuesAreHeldInTheirDomains)
{
    SkarnvelAudioProcessor processor;
    // Finite values out of range are moved to the nearest end: 17 becomes 5 and -5 becomes 0.
    // "nan" and "inf" have no nearest end worth keeping and fall back to a set value, for drive
    // its default and not its minimum. A property the program does not know is kept as it is.
    const auto file = presetWithText ("<APVTSSkarnvelpluginin etype=\"17\" eqon=\"nan\" bar0stiffness=\"-5\" spring2pos1=\"inf\" future=\"kept\">"
                                      "<PARAM id=\"drive\" value=\"-inf\"/></APVTSSkarnvelpluginin>");

    ASSERT_TRUE (PresetFile::loadPresetFile (processor.apvts, file).wasOk());

    const auto& state = processor.apvts.state;
    EXPECT_EQ ((int) state.getProperty (etype), 5);
    EXPECT_EQ ((int) state.getProperty (eqon), 1);
    EXPECT_DOUBLE_EQ ((double) state.getProperty (bar0stiffness), 0.0);
    EXPECT_DOUBLE_EQ ((double) state.getProperty (spring2pos1), 0.72);
    EXPECT_EQ (state.getProperty ("future").toString(), "kept");
    EXPECT_FLOAT_EQ (plainValue (processor, drive), spec (drive).defaultValue);
}

TEST_F (PresetFileTest, ADocumentTypeNamingAnotherFileNeverReadsIt)
{
    const auto marker = root.getChildFile ("marker.txt");
    ASSERT_TRUE (marker.replaceWithText ("MARKER-CONTENT"));

    OpenWatch watch (marker);
    ASSERT_TRUE (watch.isWatching());

    // The watch does see a read of the marker.
    ASSERT_EQ (marker.loadFileAsString(), "MARKER-CONTENT");
    ASSERT_TRUE (watch.sawAnyAccess());

    const auto path = marker.getFullPathName();
    // Three ways to point at another file: as the external document type, as an entity, and as a
    // parameter entity that is expanded inside the document type itself.
    const juce::String documents[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE APVTSSkarnvelpluginin SYSTEM \"" + path + "\">\n"
            "<APVTSSkarnvelpluginin presetnotes=\"&marker;\"/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE APVTSSkarnvelpluginin [<!ENTITY marker SYSTEM \"" + path + "\">]>\n"
            "<APVTSSkarnvelpluginin presetnotes=\"&marker;\"/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE APVTSSkarnvelpluginin [<!ENTITY % p SYSTEM \"" + path + "\"> %p;]>\n"
            "<APVTSSkarnvelpluginin presetnotes=\"&marker;\"/>",
    };

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document);
        SkarnvelAudioProcessor processor;

        const auto result = PresetFile::loadPresetFile (processor.apvts, presetWithText (document));

        EXPECT_TRUE (result.failed());
        // A failed load alone would not be enough, since the parser could have opened the file
        // before giving up.
        EXPECT_FALSE (watch.sawAnyAccess());
        EXPECT_EQ (processor.apvts.state.getProperty (presetnotes).toString(), "Preset notes");
    }
}
