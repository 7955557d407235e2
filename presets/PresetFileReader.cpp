/*
 * Turns a preset file into a checked state tree and, on request, puts that tree in place of the
 * live state. Data runs one way: bounded bytes from readRegularFile, text from decodeText, a
 * nesting count on the raw text, the XML parse, then StateSanitiser. Each stage returns a failed
 * juce::Result that ends the chain, and output arguments of the public readers are assigned only
 * after success. The live state is touched in replaceState alone, so a caller can read first and
 * replace later.
 */
#include "presets/PresetFile.h"

#include <vector>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#include "processor/ParameterIDs.h"
#include "processor/StateSanitiser.h"
#include "processor/StateTreeAccess.h"

namespace PresetFile
{
    namespace
    {
        const juce::Result tooLarge = juce::Result::fail ("The preset file is too large.");
        const juce::Result unreadable = juce::Result::fail ("The preset file could not be read.");

       #if ! JUCE_WINDOWS
        // Opening without blocking and testing the opened descriptor keeps a
        // pipe or device that takes the file's place from ever being read.
        juce::Result readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
        {
            // Without O_NONBLOCK, opening a pipe that has no writer would wait here and hang the
            // caller. O_CLOEXEC keeps the descriptor from passing to a program the host process
            // starts.
            const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

            if (descriptor < 0)
                return unreadable;

            struct stat info {};
            auto result = juce::Result::ok();

            // fstat asks about the open descriptor, not the path, so the file tested is the one
            // read below even if the path is replaced meanwhile.
            if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
                result = unreadable;
            else if (info.st_size > maximumFileSize)
                result = tooLarge;

            char buffer[8192];

            // Skipped when the checks above failed; every way out of the loop still reaches the
            // close.
            while (result.wasOk())
            {
                const auto count = ::read (descriptor, buffer, sizeof (buffer));

                if (count == 0)
                    break;

                // The limit is tested again on the running total because the file can grow after
                // fstat. The total is checked before appending, so the block never holds more than
                // maximumFileSize bytes.
                if (count < 0)
                    result = unreadable;
                else if ((juce::int64) bytes.getSize() + count > maximumFileSize)
                    result = tooLarge;
                else
                    bytes.append (buffer, (size_t) count);
            }

            ::close (descriptor);
            return result;
        }
       #else
        juce::Result readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
        {
            if (! file.existsAsFile())
                return unreadable;

            juce::FileInputStream in (file);

            if (! in.openedOk())
                return unreadable;

            // Asking for one byte beyond the limit tells a file of exactly maximumFileSize, which
            // is accepted, from a longer one, without reading the rest of it.
            if (in.readIntoMemoryBlock (bytes, maximumFileSize + 1) > (size_t) maximumFileSize)
                return tooLarge;

            return juce::Result::ok();
        }
       #endif

        // UTF-16 with a byte-order mark, surrogate pairs joined; a lone
        // surrogate becomes U+FFFD, a zero unit ends the text.
        juce::String decodeUtf16 (const juce::uint8* data, size_t size, bool bigEndian)
        {
            std::vector<juce::juce_wchar> characters;
            characters.reserve (size / 2 + 1);

            // Joins the two bytes at i: 41 00 gives 0x0041 in little-endian order. The caller must
            // ensure that i + 1 is inside the data.
            auto unitAt = [&] (size_t i)
            {
                const auto first = (juce::uint32) data[i], second = (juce::uint32) data[i + 1];
                return bigEndian ? ((first << 8) | second) : ((second << 8) | first);
            };

            // Starts behind the two-byte mark; an odd last byte is dropped.
            for (size_t i = 2; i + 1 < size; i += 2)
            {
                auto unit = unitAt (i);

                if (unit == 0)
                    break;

                // A high surrogate needs a whole second unit after it. If that unit is no low
                // surrogate, only the first is replaced below and the next pass decodes the second
                // by itself.
                if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < size)
                {
                    const auto next = unitAt (i + 2);

                    if (next >= 0xdc00 && next < 0xe000)
                    {
                        // For example D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        characters.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00)));
                        i += 2;
                        continue;
                    }
                }

                if (unit >= 0xd800 && unit < 0xe000)
                    unit = 0xfffd;

                characters.push_back ((juce::juce_wchar) unit);
            }

            // The string constructor below reads up to a zero, so the terminator is required, even
            // for text with no characters.
            characters.push_back (0);
            return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (characters.data())));
        }

        juce::String decodeText (const juce::MemoryBlock& bytes)
        {
            const auto* data = static_cast<const juce::uint8*> (bytes.getData());
            const auto size = bytes.getSize();

            // The mark test looks at two bytes, hence the size check first.
            if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data))
                return decodeUtf16 (data, size, true);

            if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
                return decodeUtf16 (data, size, false);

            // Skips a UTF-8 byte-order mark; text that is not valid UTF-8 is
            // taken as Windows-1252, which any byte sequence is.
            return juce::String::createStringFromData (data, (int) size);
        }

        // Nesting depth of the elements, counted without parsing: comments,
        // CDATA, processing instructions and quoted attribute values are
        // skipped, so a '<' inside them does not count.
        int elementNesting (const juce::String& text)
        {
            auto p = text.getCharPointer();
            int depth = 0, deepest = 0;

            // Moves the shared scan position behind the terminator. When it is missing, the
            // position goes to the end of the text, which also ends the main loop.
            auto skipPast = [&p] (const char* terminator)
            {
                const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));

                if (found < 0)
                    p = p.findTerminatingNull();
                else
                    p += found + (int) strlen (terminator);
            };

            while (! p.isEmpty())
            {
                if (*p != '<')
                {
                    ++p;
                    continue;
                }

                // The order matters: "<!" also matches comments and CDATA, and would stop at the
                // first '>' inside them.
                if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)      { skipPast ("-->"); continue; }
                if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0) { skipPast ("]]>"); continue; }
                if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)        { skipPast ("?>"); continue; }
                if (p.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)        { skipPast (">"); continue; }

                const bool closing = p[1] == '/';
                juce::juce_wchar quote = 0, previous = 0;
                ++p;

                // Runs to the '>' that ends the tag, passing over any in quotes: the tag <a
                // b="x>y"> ends at its second '>'. The break comes before previous is updated, so
                // previous keeps the character just before that '>'.
                while (! p.isEmpty())
                {
                    const auto c = p.getAndAdvance();

                    if (quote != 0)
                    {
                        if (c == quote)
                            quote = 0;
                    }
                    else if (c == '"' || c == '\'')
                    {
                        quote = c;
                    }
                    else if (c == '>')
                    {
                        break;
                    }

                    previous = c;
                }

                // A self-closing tag counts one level without staying open. In <a><b/></a>, <a>
                // makes depth 1, <b/> raises deepest to 2 while depth stays 1, and </a> returns
                // depth to 0; the result is 2.
                if (closing)
                    --depth;
                else if (previous != '/')
                    deepest = juce::jmax (deepest, ++depth);
                else
                    deepest = juce::jmax (deepest, depth + 1);
            }

            return deepest;
        }
    }

    juce::Result readPresetText (const juce::File& file, juce::String& text)
    {
        juce::MemoryBlock bytes;
        const auto result = readRegularFile (file, bytes);

        if (result.failed())
            return result;

        text = decodeText (bytes);
        return juce::Result::ok();
    }

    juce::Result parsePresetText (const juce::String& text, juce::ValueTree& tree)
    {
        // The framework's parser would keep a DTD and resolve its entities;
        // a preset never carries one, so any document that does is refused.
        if (text.containsIgnoreCase ("<!DOCTYPE"))
            return juce::Result::fail ("The preset file holds a document type declaration.");

        // Must precede the parse, whose recursion follows the nesting. Sixteen levels pass,
        // seventeen are refused.
        if (elementNesting (text) > maximumNesting)
            return juce::Result::fail ("The preset file is nested too deeply.");

        juce::XmlDocument document (text);
        const auto xml = document.getDocumentElement();

        if (xml == nullptr)
            return juce::Result::fail ("The preset file is not an XML document.");

        if (! xml->getTagName().equalsIgnoreCase (ParameterIDs::treeType.toString()))
            return juce::Result::fail ("The file is not a preset of this plug-in.");

        auto loaded = juce::ValueTree::fromXml (*xml);

        if (! loaded.isValid())
            return juce::Result::fail ("The preset file is not an XML document.");

        // Sanitised before it is handed out, so callers of the public functions never receive the
        // raw values.
        StateSanitiser::sanitiseLoadedState (loaded);
        tree = loaded;
        return juce::Result::ok();
    }

    juce::Result readPresetFile (const juce::File& file, juce::ValueTree& tree)
    {
        juce::String text;
        const auto result = readPresetText (file, text);

        if (result.failed())
            return result;

        return parsePresetText (text, tree);
    }

    void replaceState (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& tree)
    {
        // Held until the replacement is done, as the scope ends after it.
        const StateTreeAccess access (apvts);
        access.replaceState (tree);
    }

    juce::Result loadPresetFile (juce::AudioProcessorValueTreeState& apvts, const juce::File& file)
    {
        juce::ValueTree tree;
        // Everything that can fail works on a local tree; the state is replaced only once that
        // tree is complete.
        const auto result = readPresetFile (file, tree);

        if (result.wasOk())
            replaceState (apvts, tree);

        return result;
    }
}
