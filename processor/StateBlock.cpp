#include "processor/StateBlock.h"

#include <algorithm>
#include <cstring>


namespace StateBlock
{
    namespace
    {
        using Cursor = juce::String::CharPointerType;

        juce::uint32 readLittleEndian (const juce::uint8* bytes) noexcept
        {
            return (juce::uint32) bytes[0]
                 | ((juce::uint32) bytes[1] << 8)
                 | ((juce::uint32) bytes[2] << 16)
                 | ((juce::uint32) bytes[3] << 24);
        }

        // Compares without moving `p`; stops at the first difference, so it
        // never steps past the text's terminating zero.
        bool startsWith (Cursor p, const char* ascii, bool ignoreCase = false) noexcept
        {
            for (; *ascii != 0; ++ascii)
            {
                auto c = p.getAndAdvance();
                auto expected = (juce::juce_wchar) (unsigned char) *ascii;

                if (ignoreCase)
                {
                    c = juce::CharacterFunctions::toLowerCase (c);
                    expected = juce::CharacterFunctions::toLowerCase (expected);
                }

                if (c != expected)
                    return false;
            }

            return true;
        }

        // The characters the framework's parser takes for tag and attribute
        // names: ASCII letters, digits, '_', '-', ':', '.', and letters or
        // digits from U+00A0 on.
        bool isNameCharacter (juce::juce_wchar c) noexcept
        {
            if (c < 0xa0)
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == ':' || c == '.';

            return juce::CharacterFunctions::isLetterOrDigit (c);
        }

        // Steps over a tag or attribute name. The parser takes any run of
        // name characters, then asserts that it is a proper XML name (not
        // starting with a digit, '-' or '.'); such a name is refused here.
        bool skipName (Cursor& p)
        {
            const auto start = p;

            while (isNameCharacter (*p))
                ++p;

            return juce::XmlElement::isValidXmlName (juce::String (start, p));
        }

        // Moves past `skip` known characters, then past the next `terminator`.
        bool skipPast (Cursor& p, int skip, const char* terminator) noexcept
        {
            p += skip;
            const int index = p.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
                return false;

            p += index + (int) std::strlen (terminator);
            return true;
        }

        // Steps over one reference at '&'. The parser expands the five
        // predefined names and numeric references itself; any other name it
        // would look up in a document type declaration or, failing that, take
        // everything up to the next semicolon, across quotes and tags.
        bool skipReference (Cursor& p) noexcept
        {
            ++p;

            for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWith (p, name, true))
                {
                    p += (int) std::strlen (name);
                    return true;
                }
            }

            if (*p != '#')
                return false;

            ++p;
            const bool hexadecimal = *p == 'x' || *p == 'X';
            if (hexadecimal)
                ++p;

            const int base = hexadecimal ? 16 : 10;
            const int maximumDigits = hexadecimal ? 8 : 12;  // the parser's own limits
            juce::int64 code = 0;
            int digits = 0;

            for (; *p != ';'; ++p)
            {
                const auto c = *p;
                const int digit = hexadecimal ? juce::CharacterFunctions::getHexDigitValue (c)
                                              : ((c >= '0' && c <= '9') ? (int) (c - '0') : -1);

                if (digit < 0 || ++digits > maximumDigits)
                    return false;

                code = code * base + digit;
            }

            ++p;
            return digits > 0 && code > 0 && code <= 0x10ffff;
        }

        // From just after '<' to just after the tag's '>'. A tag that closes
        // itself ("/>") gives back its level.
        bool skipStartTag (Cursor& p, int& depth)
        {
            p.incrementToEndOfWhitespace();

            if (! skipName (p))
                return false;

            for (;;)
            {
                p.incrementToEndOfWhitespace();
                const auto c = *p;

                if (c == '/' && p[1] == '>')
                {
                    p += 2;
                    --depth;
                    return true;
                }

                if (c == '>')
                {
                    ++p;
                    return true;
                }

                if (! skipName (p))
                    return false;

                p.incrementToEndOfWhitespace();

                if (*p != '=')
                    return false;

                ++p;
                p.incrementToEndOfWhitespace();
                const auto quote = *p;

                if (quote != '"' && quote != '\'')
                    return false;

                ++p;

                while (*p != quote)
                {
                    if (p.isEmpty())
                        return false;

                    if (*p == '&')
                    {
                        if (! skipReference (p))
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                ++p;
            }
        }
    }

    void write (const juce::XmlElement& xml, juce::MemoryBlock& destData)
    {
        // Written here rather than by the framework's helper, whose newer
        // versions put one blank after the declaration instead of two: blocks
        // stay byte for byte what every earlier build wrote.
        {
            juce::MemoryOutputStream out (destData, false);
            out.writeInt ((int) magic);
            out.writeInt (0);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>  ";
            xml.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
            out.writeByte (0);
        }

        const auto length = (juce::uint32) (destData.getSize() - headerSize - 1);
        for (int i = 0; i < 4; ++i)
            destData[(size_t) (4 + i)] = (char) (length >> (8 * i));
    }

    std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= headerSize)
            return {};

        const auto* bytes = static_cast<const juce::uint8*> (data);

        if (readLittleEndian (bytes) != magic)
            return {};

        const auto length = (juce::int32) readLittleEndian (bytes + 4);

        if (length <= 0)
            return {};

        // The text ends at its length, at the end of the data or at a zero
        // byte, whichever comes first. A text cut inside a multi-byte sequence
        // is not valid UTF-8 and is refused before the decoder could look
        // past the host's data for the rest of the sequence.
        const auto* text = reinterpret_cast<const char*> (bytes + headerSize);
        const auto* end = std::find (text, text + juce::jmin (length, sizeInBytes - headerSize), '\0');
        const auto textLength = (int) (end - text);

        if (textLength == 0 || ! juce::CharPointer_UTF8::isValidString (text, textLength))
            return {};

        const juce::String decoded { juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (end) };

        if (! isPlainDocument (decoded))
            return {};

        // Parsed from text alone: the document has no input source, so the
        // parser could not open any other file even if asked to.
        juce::XmlDocument document (decoded);
        return document.getDocumentElement();
    }

    bool isPlainDocument (const juce::String& text)
    {
        auto p = text.getCharPointer();
        int depth = 0;

        while (! p.isEmpty())
        {
            const auto c = *p;

            if (c == '&')
            {
                if (! skipReference (p))
                    return false;

                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            bool known = true;

            if (startsWith (p, "<!--"))
                known = skipPast (p, 4, "-->");
            else if (startsWith (p, "<?"))
                known = skipPast (p, 2, "?>");
            else if (startsWith (p, "<![CDATA["))
                known = skipPast (p, 9, "]]>");
            else if (startsWith (p, "<!"))
                known = false;  // a document type or another declaration
            else if (startsWith (p, "</"))
                known = --depth >= 0 && skipPast (p, 2, ">");
            else
                known = ++depth <= maximumNesting && skipStartTag (++p, depth);

            if (! known)
                return false;
        }

        // Every element closed: a text cut short is no document, even where
        // the parser would take what it got.
        return depth == 0;
    }
}
