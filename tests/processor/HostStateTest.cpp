/*
 * Puts an audio processor through the save and restore calls a host makes and checks the saved
 * bytes, the restored tree and the engine behind it. Helpers turn a block into text or XML and
 * back, so a test can save a processor, edit the result by hand and restore it into another one.
 * changeEverything moves a processor off its defaults from a seed, and observe takes a snapshot to
 * compare before and after. The later tests add a harness that renders audio, because a restore
 * reaches the engine when it is prepared or at its next block, not inside the restore call.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "processor/SkarnvelAudioProcessor.h"
#include "processor/StateBlock.h"
#include "support/ProcessorHarness.h"

namespace
{
    using namespace ParameterIDs;

    juce::MemoryBlock save (SkarnvelAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (SkarnvelAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // The XML text without its frame: 4 bytes of magic and 4 of length in front, one zero byte
    // behind, 9 in all. The block must hold at least 9 bytes, since the unsigned subtraction would
    // wrap around below that.
    std::string textOf (const juce::MemoryBlock& block)
    {
        const auto* bytes = static_cast<const char*> (block.getData());
        return std::string (bytes + 8, block.getSize() - 9);
    }

    // Frames any text, well-formed or not, so a test can hand over what an XML writer would never
    // produce. The length counts the text alone, without the closing byte.
    juce::MemoryBlock blockOf (const std::string& text)
    {
        juce::MemoryBlock block;
        const juce::uint32 length = (juce::uint32) text.size();
        block.append ("VC2!", 4);
        block.append (&length, 4);  // the machines this builds for are little-endian
        block.append (text.data(), text.size());
        block.append ("", 1);
        return block;
    }

    // Null when the text does not parse, so the tests assert on the result before they edit it.
    // The byte count is passed along because the text is UTF-8, where a character can take several
    // bytes.
    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9));
    }

    // For edited XML: the framework's own writer does the framing and the escaping, so the
    // attribute values can be set as plain text.
    juce::MemoryBlock blockOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // Replaces every occurrence, opening and closing tags alike, which keeps a renamed root
    // well-formed. `from` must not be empty.
    std::string replaceAll (std::string text, const std::string& from, const std::string& to)
    {
        // The search goes on behind the inserted text, not at its start. Otherwise a replacement
        // that contains the searched text, such as "xAPVTSSkarnvelpluginin" for
        // "APVTSSkarnvelpluginin", would be found again without end.
        for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
            text.replace (at, from.size(), to);
        return text;
    }

    // Looks a property up by name, for callers that walk the tree in its own order and not in the
    // table's. A name missing from the table throws, which fails the running test.
    const PropertySpec& specOf (const juce::Identifier& name)
    {
        for (const auto& spec : statePropertyTable)
            if (*spec.identifier == name)
                return spec;
        throw std::runtime_error ("unknown property");
    }

    // Moves every parameter and every property away from its default, each to
    // a value inside its domain.
    void changeEverything (SkarnvelAudioProcessor& processor, juce::int64 seed)
    {
        // The same seed gives the same values on every run. Tests that need two differing
        // processors pass different seeds.
        juce::Random random (seed);
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        auto& state = processor.apvts.state;
        for (const auto& spec : statePropertyTable)
        {
            const auto& name = *spec.identifier;
            // The text carries a line break, markup characters, quotes and a two-byte UTF-8
            // letter, so saving it needs escaping and the encoding has to survive the round trip.
            if (spec.kind == PropertyKind::text)
                state.setProperty (name, juce::String (juce::CharPointer_UTF8 ("Line one\nline <two> & \"three\" \xc3\xa9")), nullptr);
            else if (spec.kind == PropertyKind::real)
                state.setProperty (name, spec.minimum + random.nextDouble() * (spec.maximum - spec.minimum), nullptr);
            else if (spec.maximum - spec.minimum == 1.0)
                state.setProperty (name, (int) (spec.minimum + spec.maximum - spec.defaultValue), nullptr);  // the other setting
            else
                state.setProperty (name, (int) spec.minimum + 1 + (spec.defaultValue == spec.minimum + 1 ? 1 : 0), nullptr);
        }
    }

    // Every parameter position and property as the engine would read them.
    struct Observed
    {
        std::vector<float> parameters;
        std::vector<juce::String> properties;
        bool operator== (const Observed& other) const { return parameters == other.parameters && properties == other.properties; }
    };

    // Parameters are read as normalised positions, properties in the order of statePropertyTable.
    // Index i of `properties` therefore belongs to row i of that table, which the round-trip test
    // relies on to name a mismatch.
    Observed observe (SkarnvelAudioProcessor& processor)
    {
        Observed seen;
        for (auto* parameter : processor.getParameters())
            seen.parameters.push_back (parameter->getValue());
        for (const auto& spec : statePropertyTable)
        {
            const auto& value = processor.apvts.state[*spec.identifier];
            // As text, the way the tree writes it: a restored number is the
            // text the saved one was written as. (Numbers are written with 16
            // significant digits, so a double need not come back to the bit.)
            seen.properties.push_back (value.toString());
        }
        return seen;
    }

    // Text has no range, and an absent property passes, because a restore may leave one out. The
    // check for finite values is needed for NaN, which compares false against both limits and
    // would otherwise slip through.
    bool everyPropertyInItsDomain (const juce::ValueTree& state)
    {
        for (const auto& spec : statePropertyTable)
        {
            if (spec.kind == PropertyKind::text || ! state.hasProperty (*spec.identifier))
                continue;
            const auto value = (double) state[*spec.identifier];
            if (! std::isfinite (value) || value < spec.minimum || value > spec.maximum)
                return false;
        }
        return true;
    }
}

TEST (HostState, GoldenBlockOfAFreshInstance)
{
    SkarnvelAudioProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();

    // Stops the test here if the frame is incomplete: the reads below need the header, and size -
    // 9 must not wrap around.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Puts the length together byte by byte, lowest first, so the check does not depend on the
    // byte order of the machine. The top byte is widened to unsigned before its shift, since a
    // shift by 24 could run into the sign bit of an int.
    EXPECT_EQ ((juce::uint32) (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((juce::uint32) bytes[7] << 24)), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    // The text, built from the tables: the declaration and two blanks, the
    // root with its 51 properties in the order they were first set, then the
    // 94 parameters with their defaults; no line break anywhere.
    const auto& state = processor.apvts.state;
    ASSERT_EQ (state.getNumProperties(), numStateProperties);

    juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>  <APVTSSkarnvelpluginin";
    // Follows the order the tree holds its properties in, as the writer does; a property set
    // earlier or later than before changes the text and fails the comparison.
    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName (i);
        const auto& spec = specOf (name);
        // Integers are written bare, as in etype="4", while reals go through juce::var, which
        // keeps a decimal part, as in "20.0". Formatting both the same way would not match the
        // saved text.
        const auto value = spec.kind == PropertyKind::text ? juce::String (spec.defaultText)
                         : spec.kind == PropertyKind::integer ? juce::String ((int) spec.defaultValue)
                                                              : juce::var (spec.defaultValue).toString();
        // Values go in without escaping, so the comparison holds as long as no default text
        // contains markup characters or quotes.
        expected << " " << name.toString() << "=\"" << value << "\"";
    }
    expected << ">";

    // The framework adds the parameters' children in the order of their IDs,
    // each with the default as the parameter's range gives it back.
    std::vector<std::string> ids;
    for (const auto& spec : parameterTable)
        ids.push_back (spec.id);
    // The table need not be in this order, so the IDs are sorted here as plain strings: "bar0gain"
    // comes before "bar0mass".
    std::sort (ids.begin(), ids.end());
    for (const auto& parameterId : ids)
    {
        const auto* parameter = processor.apvts.getParameter (parameterId);
        // Takes the default through the range's conversion from 0..1 and widens the float to a
        // double, so rounding on the way shows up in the expected text as it does in the saved
        // one.
        const auto value = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());
        expected << "<PARAM id=\"" << parameterId << "\" value=\"" << juce::var (value).toString() << "\"/>";
    }
    expected << "</APVTSSkarnvelpluginin>";

    const auto text = textOf (block);
    EXPECT_EQ (text, expected.toStdString());
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);

    // A few pieces spelled out, so that a change in the framework's number
    // formatting shows here too.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>  <APVTSSkarnvelpluginin currentpreset=\"0\" "
                           "presetnotes=\"Preset notes\" mpemode=\"0\" etype=\"4\" gdtype=\"1\" eqon=\"1\"", 0), 0u);
    EXPECT_NE (text.find (" bar0stiffness=\"20.0\" "), std::string::npos);
    EXPECT_NE (text.find (" spring2pos1=\"0.72\" "), std::string::npos);
    EXPECT_NE (text.find ("><PARAM id=\"bar0gain\" value=\"30.0\"/><PARAM id=\"bar0mass\" value=\"9.0\"/>"), std::string::npos);
    EXPECT_NE (text.find ("<PARAM id=\"eqlowgain\" value=\"-5.0\"/>"), std::string::npos);

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 51);
    EXPECT_EQ (xml->getNumChildElements(), 94);
}

TEST (HostState, SaveAndRestoreGiveBackEveryParameterAndProperty)
{
    // placeholder
    SkarnvelAudioProcessor source;
    changeEverything (source, 7);
    // The default is 0, so this makes sure the source really carries the other setting before the
    // checks at the end rely on it.
    ASSERT_EQ ((int) source.apvts.state[mpemode], 1);
    const auto block = save (source);

    // Notes with a line break and markup still leave the text on one line.
    EXPECT_EQ (textOf (block).find_first_of ("\r\n"), std::string::npos);

    SkarnvelAudioProcessor target;
    // The two must differ beforehand, or a restore that did nothing would pass.
    ASSERT_FALSE (observe (target) == observe (source));
    restore (target, block);

    const auto expected = observe (source), restored = observe (target);
    // Compared one at a time, though Observed has an equality operator, so that a failure names
    // the parameter or property concerned.
    for (size_t i = 0; i < expected.parameters.size(); ++i)
        EXPECT_EQ (restored.parameters[i], expected.parameters[i]) << id ((Param) i);
    for (size_t i = 0; i < expected.properties.size(); ++i)
    {
        const auto& spec = statePropertyTable[i];
        const auto& name = *spec.identifier;
        EXPECT_EQ (restored.properties[i], expected.properties[i]) << name.toString();

        // The saved text holds 16 significant digits, so a real may differ in its last bits;
        // integers have to come back exactly.
        if (spec.kind == PropertyKind::real)
            EXPECT_NEAR ((double) target.apvts.state[name], (double) source.apvts.state[name], 1.0e-13) << name.toString();
        else if (spec.kind == PropertyKind::integer)
            EXPECT_EQ ((int) target.apvts.state[name], (int) source.apvts.state[name]) << name.toString();
    }

    // The positions matched above; this compares the values read through raw as well, without any
    // tolerance.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (target.raw ((Param) i), source.raw ((Param) i)) << id ((Param) i);

    // Taken as it was saved, the preset selection and the MPE mode included.
    EXPECT_EQ ((int) target.apvts.state[mpemode], 1);
    EXPECT_EQ ((int) target.apvts.state[currentpreset], (int) source.apvts.state[currentpreset]);
    // Saving what was restored gives the same bytes, so repeated saving and loading does not
    // drift.
    EXPECT_EQ (save (target), block);
}

TEST (HostState, UnrecognisedBlocksLeaveTheTreeUnchanged)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 11);
    const auto valid = save (other);
    const auto text = textOf (valid);

    // Each block is built by a function when its turn comes. The functions hold `valid` and `text`
    // by reference, so both have to outlive the table.
    struct Case { const char* name; std::function<juce::MemoryBlock()> make; };
    const Case cases[] = {
        { "empty", [] { return juce::MemoryBlock(); } },
        { "eight bytes", [&] { return juce::MemoryBlock (valid.getData(), 8); } },
        { "other magic", [&] { auto b = valid; b[0] = 'X'; return b; } },
        { "length zero", [&] { auto b = valid; b[4] = b[5] = b[6] = b[7] = 0; return b; } },
        { "negative length", [&] { auto b = valid; b[4] = b[5] = b[6] = b[7] = (char) 0xff; return b; } },
        { "truncated", [&] { return juce::MemoryBlock (valid.getData(), valid.getSize() / 2); } },
        { "not XML", [] { return blockOf (std::string ("{ \"etype\": 2 }")); } },
        { "another tag", [&] { return blockOf (replaceAll (text, "APVTSSkarnvelpluginin", "SomeOtherPlugin")); } },
        { "tag with a prefix", [&] { return blockOf (replaceAll (text, "APVTSSkarnvelpluginin", "xAPVTSSkarnvelpluginin")); } },
        { "document type", [&] { return blockOf (replaceAll (text, "  <APVTS", "<!DOCTYPE x [<!ENTITY e \"2\">]><APVTS")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkarnvelAudioProcessor target;
        // Seed 3 here against 11 for the block: had any part of the block been taken over, the
        // comparison with the earlier state would show it.
        changeEverything (target, 3);
        const auto before = save (target);
        const auto seenBefore = observe (target);

        const auto block = c.make();
        // The empty case goes in as a null pointer with size 0, the others with their real data.
        target.setStateInformation (block.getSize() > 0 ? block.getData() : nullptr, (int) block.getSize());

        // Checked twice: the snapshot covers the known parameters and properties, the saved bytes
        // also their order and anything else in the tree.
        EXPECT_TRUE (observe (target) == seenBefore);
        EXPECT_EQ (save (target), before);
    }
}

TEST (HostState, TagIsComparedWithoutRegardToCase)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 5);
    const auto text = textOf (save (other));

    // One spelling in lower case, one in upper case. Both root tags are replaced, so the text
    // still parses and the comparison of the tag is what decides.
    for (const char* tag : { "apvtsskarnvelpluginin", "APVTSSKARNVELPLUGININ" })
    {
        SCOPED_TRACE (tag);
        SkarnvelAudioProcessor target;
        restore (target, blockOf (replaceAll (text, "APVTSSkarnvelpluginin", tag)));
        EXPECT_TRUE (observe (target) == observe (other));

        // Saved again under the tree's own type.
        EXPECT_EQ (target.apvts.state.getType(), treeType);
        // The saved text equals the original with its usual spelling, so the spelling from the
        // incoming block is not carried on.
        EXPECT_EQ (textOf (save (target)), text);
    }
}

TEST (HostState, MissingParametersTakeDefaultsAndMissingPropertiesStayAbsent)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 9);
    auto xml = xmlOf (save (other));
    ASSERT_NE (xml, nullptr);

    const Param dropped[] = { bar0gain, cutoff, inputbar, spr9t60 };
    // The last argument deletes the removed element, which its parent would otherwise hand back to
    // the caller.
    for (auto p : dropped)
        xml->removeChildElement (xml->getChildByAttribute ("id", id (p)), true);
    xml->removeAttribute ("etype");
    xml->removeAttribute ("spring3pos2");
    xml->setAttribute ("unknownsetting", "kept");

    SkarnvelAudioProcessor target;
    // The target starts away from its defaults, so a dropped parameter found at its default was
    // put there by the restore and not merely left alone.
    changeEverything (target, 13);
    restore (target, blockOf (*xml));

    auto& parameters = target.getParameters();
    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        const bool isDropped = std::find (std::begin (dropped), std::end (dropped), p) != std::end (dropped);
        // Dropped parameters are expected at their default, the rest at the position the source
        // holds. Index i means the same parameter in both processors and in the Param enumeration.
        const float expected = isDropped ? parameters[i]->getDefaultValue() : other.getParameters()[i]->getValue();
        EXPECT_EQ (parameters[i]->getValue(), expected) << id (p);
    }

    const auto& state = target.apvts.state;
    EXPECT_FALSE (state.hasProperty (etype));
    EXPECT_FALSE (state.hasProperty (spring3pos2));
    // An absent property reads as an empty var, which converts to 0. So etype gives 0 here and not
    // its default of 4; code that reads the tree has to reckon with that.
    EXPECT_EQ ((int) state[etype], 0);
    EXPECT_EQ ((double) state[spring3pos2], 0.0);
    EXPECT_EQ (state["unknownsetting"].toString(), "kept");
    EXPECT_NE (textOf (save (target)).find ("unknownsetting=\"kept\""), std::string::npos);

    // Every parameter has its child again after the restore.
    int children = 0;
    // Counts the PARAM children to show that the four removed from the block are back in the tree.
    for (auto child : state)
        children += child.hasType ("PARAM") ? 1 : 0;
    EXPECT_EQ (children, numParameters);
}

TEST (HostState, TextBetweenElementsIsIgnored)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 19);
    const auto text = textOf (save (other));

    SkarnvelAudioProcessor target;
    // Puts loose text in front of one parameter's element; the parameters before and after it must
    // still arrive.
    restore (target, blockOf (replaceAll (text, "<PARAM id=\"cutoff\"", "stray text<PARAM id=\"cutoff\"")));
    EXPECT_TRUE (observe (target) == observe (other));
}

TEST (HostState, LengthBeyondTheDataIsCutToTheData)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 17);
    auto block = save (other);
    // Lowest byte first, this makes the length 0x0fffffff, or 268435455: far more than the data,
    // yet positive as a signed 32-bit number. The negative length among the unrecognised blocks is
    // refused, while this one is cut.
    block[4] = block[5] = block[6] = (char) 0xff;
    block[7] = 0x0f;

    SkarnvelAudioProcessor target;
    restore (target, block);
    EXPECT_TRUE (observe (target) == observe (other));
}

TEST (HostState, HostileValuesAreHeldInTheirDomains)
{
    SkarnvelAudioProcessor other;
    auto xml = xmlOf (save (other));
    ASSERT_NE (xml, nullptr);

    // Three kinds of bad value: not finite, finite but outside the range, and no number at all.
    // They are written as attribute text, the way a damaged or hand-edited state would bring them.
    const std::pair<const char*, const char*> properties[] = {
        { "etype", "nan" }, { "gdtype", "inf" }, { "mpemode", "7" }, { "eqon", "-1" }, { "currentpreset", "-3" },
        { "bar0stiffness", "1e30" }, { "bar1stiffness", "-60" }, { "bar2stiffness", "nan" },
        { "spring0pos1", "5" }, { "spring0pos2", "-60" }, { "spring1pos1", "inf" }, { "spring1pos2", "-inf" },
        { "spring2on", "1e30" }, { "spring3on", "-1e30" }, { "polyon", "banana" },
    };
    for (const auto& [name, value] : properties)
        xml->setAttribute (name, value);

    const std::pair<Param, const char*> values[] = {
        { cutoff, "nan" }, { bar0mass, "inf" }, { spr0t60, "-inf" }, { stiffness, "1e30" }, { nonlinear, "-60" },
        { inputbar, "nan" }, { delaynote, "1e30" }, { bar1sustain, "5" },
    };
    // The child is used without a null check, because the XML comes from a fresh save, which holds
    // an element for every parameter.
    for (const auto& [p, value] : values)
        xml->getChildByAttribute ("id", id (p))->setAttribute ("value", value);

    SkarnvelAudioProcessor target;
    restore (target, blockOf (*xml));

    EXPECT_TRUE (everyPropertyInItsDomain (target.apvts.state));
    const auto& state = target.apvts.state;
    // Values that are not finite fall back to the default: "nan" gives etype 4 and "inf" gives
    // gdtype 1. Finite ones go to the nearest limit: 1e30 becomes 100, -60 becomes 0, 5 becomes 1
    // and -3 becomes 0.
    EXPECT_EQ ((int) state[etype], 4);
    EXPECT_EQ ((int) state[gdtype], 1);
    EXPECT_EQ ((double) state[bar0stiffness], 100.0);
    EXPECT_EQ ((double) state[bar1stiffness], 0.0);
    EXPECT_EQ ((double) state[spring0pos1], 1.0);
    EXPECT_EQ ((int) state[currentpreset], 0);

    for (int i = 0; i < numParameters; ++i)
    {
        const float value = target.raw ((Param) i);
        const auto& spec = parameterTable[(size_t) i];
        EXPECT_TRUE (std::isfinite (value) && value >= spec.minimum && value <= spec.maximum) << spec.id << " " << value;
    }
    const auto* cutoffParameter = target.apvts.getParameter (id (cutoff));
    // NaN gives the default as the range converts it, so the expected value takes the same
    // conversion.
    EXPECT_EQ (target.raw (cutoff), cutoffParameter->convertFrom0to1 (cutoffParameter->getDefaultValue()));
    // The counterpart to the rest: 5 lies inside this parameter's range and comes through
    // unchanged.
    EXPECT_EQ (target.raw (bar1sustain), 5.0f);

    // Playing every excitation type with the restored state stays finite.
    ProcessorHarness harness;
    restore (harness.processor(), blockOf (*xml));
    harness.prepare (48000.0, 256);
    for (int type = 1; type <= 5; ++type)
    {
        SCOPED_TRACE (type);
        // Overwrites the "nan" set above with a real type, while the other bad values stay in the
        // block for each of the five runs.
        xml->setAttribute ("etype", type);
        restore (harness.processor(), blockOf (*xml));
        auto midi = ProcessorHarness::noteOn (48, 1.0f);
        midi.addEvents (ProcessorHarness::noteOn (60, 0.7f), 0, -1, 0);
        midi.addEvents (ProcessorHarness::noteOn (84, 0.3f), 0, -1, 0);
        // A quarter of a second, 12000 samples in blocks of 256, with three notes of different
        // pitch and velocity started together.
        const auto output = harness.render (48000 / 4, 256, midi);
        EXPECT_TRUE (allFinite (output));
    }
}

TEST (HostState, RestoreBeforePreparationOnlyStoresTheState)
{
    SkarnvelAudioProcessor other;
    other.apvts.state.setProperty (etype, 2, nullptr);
    other.apvts.state.setProperty (mpemode, 1, nullptr);
    const auto block = save (other);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    restore (processor, block);
    // The tree already holds the new type while the engine still reports its initial 4; prepare
    // brings the two together.
    EXPECT_EQ ((int) processor.apvts.state[etype], 2);
    EXPECT_EQ (processor.engine().excitationType(), 4);  // nothing configured yet
    EXPECT_FALSE (processor.engine().isMpe());

    harness.prepare (44100.0, 128);
    EXPECT_EQ (processor.engine().excitationType(), 2);
    EXPECT_TRUE (processor.engine().isMpe());
    EXPECT_EQ (processor.engine().fadeGain(), 1.0f);

    // Nothing is left over for the first block: it renders at full gain.
    harness.runBlock (128);
    // A request still pending here would make the first block rebuild a model that prepare had
    // already configured.
    EXPECT_FALSE (processor.handover.isRebuildRequested());
    EXPECT_EQ (processor.engine().fadeGain(), 1.0f);
}

TEST (HostState, RestoreWhilePlayingRebuildsBeforeTheNextFrame)
{
    SkarnvelAudioProcessor other;
    other.apvts.state.setProperty (etype, 2, nullptr);
    other.apvts.state.setProperty (mpemode, 1, nullptr);
    const auto block = save (other);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.prepare (48000.0, 256);
    // Eight blocks with a held note, so that the restore meets an engine that is sounding; the
    // assertion below confirms it.
    harness.render (2048, 256, ProcessorHarness::noteOn (60));
    ASSERT_TRUE (processor.engine().isSoundActive());

    // The host's thread only hands the new state over; the model is the
    // audio thread's and stays as it was until its next block.
    restore (processor, block);
    EXPECT_EQ (processor.engine().excitationType(), 4);
    EXPECT_FALSE (processor.engine().isMpe());

    // The next block configures and resets first, then plays its notes on
    // the new model at full gain: no fade, no frame of the old model.
    harness.runBlock (256, ProcessorHarness::noteOn (62));
    EXPECT_EQ (processor.engine().excitationType(), 2);
    EXPECT_TRUE (processor.engine().isMpe());
    EXPECT_EQ (processor.engine().fadeGain(), 1.0f);
    EXPECT_FALSE (processor.handover.isRebuildRequested());
    EXPECT_TRUE (processor.engine().isSoundActive());
    // One held note, not two: the reset dropped note 60 from the old model, and note 62 was
    // started after it. Handling the notes before the reset would lose 62 as well.
    EXPECT_EQ (processor.engine().heldNotes(), 1);
}

TEST (HostState, UnrecognisedBlockChangesNothingAndTheSoundGoesOn)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 5);
    const auto valid = save (other);

    // Junk without the magic, a well-formed block with a foreign root tag, and a block with the
    // right magic whose text breaks off halfway.
    struct Case { const char* name; juce::MemoryBlock block; };
    const Case cases[] = {
        { "four bytes of junk", juce::MemoryBlock ("junk", 4) },
        { "another plug-in's block", blockOf (std::string ("<OtherPlugin gain=\"0.5\"/>")) },
        { "ours cut short", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new harness for each case, so that one block's effect cannot hide in the next case.
        ProcessorHarness harness;
        auto& processor = harness.processor();
        harness.prepare (48000.0, 256);
        harness.render (4096, 256, ProcessorHarness::noteOn (60));
        // The level just before the block arrives. It must be clearly audible, or the comparison
        // afterwards would say nothing.
        const float before = peakLevel (harness.lastBlock());
        ASSERT_GT (before, 1e-3f);

        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_FALSE (processor.handover.isRebuildRequested());

        // The next block goes on from the last: no reset, no fade.
        const float after = peakLevel (harness.runBlock (256));
        // Half the earlier peak leaves room for the note's natural decay over one block of 256
        // samples, while a reset to silence would fall below it.
        EXPECT_GT (after, 0.5f * before);
        EXPECT_EQ (processor.engine().fadeGain(), 1.0f);
        EXPECT_TRUE (processor.engine().isSoundActive());
    }
}

TEST (HostState, FuzzedBlocksNeverCrashOrLeaveTheDomains)
{
    SkarnvelAudioProcessor other;
    changeEverything (other, 23);
    const auto valid = save (other);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.prepare (48000.0, 64);
    harness.render (256, 64, ProcessorHarness::noteOn (60));

    // A fixed seed repeats the same series of mutations, so the iteration number printed by a
    // failure leads back to its block.
    juce::Random random (20270101);
    const char* const fragments[] = { "<", ">", "/>", "</", "\"", "'", "&", "&amp;", "&#", ";", "=", "nan", "inf",
                                      "-1e308", "1e400", "<!DOCTYPE", "<!--", "<PARAM id=\"cutoff\" value=\"nan\"/>",
                                      "\xff", "\xc3", "\xe2\x82", "\0", " ", "APVTSSkarnvelpluginin" };

    const auto started = juce::Time::getMillisecondCounterHiRes();
    int iterations = 0, accepted = 0;

    // Ends after 3000 rounds or 20 seconds, whichever comes first, so a slow or instrumented build
    // does not hold up the run.
    for (; iterations < 3000 && juce::Time::getMillisecondCounterHiRes() - started < 20000.0; ++iterations)
    {
        // Starts from the valid block every time. If the damage piled up, nearly all later blocks
        // would be refused at the header and the parser would go untested.
        std::string bytes (static_cast<const char*> (valid.getData()), valid.getSize());

        const int mutations = 1 + random.nextInt (4);
        for (int m = 0; m < mutations; ++m)
        {
            // The position may equal the size, which means the very end; the added 1 also keeps
            // the bound above zero once a mutation has emptied the string. Cases that need a byte
            // at that position check for it first.
            const auto at = (size_t) random.nextInt ((int) bytes.size() + 1);
            switch (random.nextInt (6))
            {
                case 0: if (at < bytes.size()) bytes[at] = (char) random.nextInt (256); break;
                case 1: bytes.resize (at); break;
                case 2: bytes.erase (at, (size_t) random.nextInt (64)); break;
                // The fragment "\0" turns into an empty std::string, because the constructor stops
                // at the first zero; a single zero byte is inserted in its place.
                case 3: { const std::string f (fragments[random.nextInt ((int) std::size (fragments))]);
                          bytes.insert (at, f.empty() ? std::string (1, '\0') : f); break; }
                // Scrambles the length field alone, leaving magic and text as they are, to
                // exercise lengths that are negative, too short or too long.
                case 4: if (bytes.size() >= 8) for (int i = 4; i < 8; ++i) bytes[(size_t) i] = (char) random.nextInt (256); break;
                // Repeats up to 199 bytes in place, which can produce doubled attributes, doubled
                // elements or broken nesting.
                default: if (at < bytes.size()) bytes.insert (at, bytes.substr (at, (size_t) random.nextInt (200))); break;
            }
        }

        // An exact-size heap copy: a read past the block shows under the
        // address sanitizer.
        std::unique_ptr<char[]> copy (new char[bytes.size()]);
        std::memcpy (copy.get(), bytes.data(), bytes.size());
        processor.setStateInformation (copy.get(), (int) bytes.size());
        // Reads the same bytes a second time, just to count how many blocks are recognised; the
        // processor has already had its turn.
        accepted += StateBlock::read (copy.get(), (int) bytes.size()) != nullptr ? 1 : 0;

        ASSERT_TRUE (everyPropertyInItsDomain (processor.apvts.state)) << iterations;
        // Renders after every block, so a restored state has to survive in the engine too. Every
        // 50th round starts a note, 40, 50, 60 and 70 in turn, to keep something sounding.
        const auto& output = harness.runBlock (64, iterations % 50 == 0 ? ProcessorHarness::noteOn (40 + iterations % 40) : juce::MidiBuffer());
        ASSERT_TRUE (allFinite (output)) << iterations;
    }

    // Guards against a run so slow that the time limit leaves hardly any rounds.
    EXPECT_GT (iterations, 100);
    // More than one block in twenty must be recognised, over 150 of 3000.
    EXPECT_GT (accepted, iterations / 20);  // the mutations reach the tree often enough to matter
}
