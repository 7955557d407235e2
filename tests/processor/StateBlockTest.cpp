#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateBlock.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    Bytes blockOf (const juce::String& text)
    {
        juce::MemoryBlock block;
        StateBlock::write (*juce::parseXML (text), block);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    void setLength (Bytes& bytes, juce::uint32 length)
    {
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) (4 + i)] = (juce::uint8) (length >> (8 * i));
    }

    // A block around any text, well-formed or not, with the true length.
    Bytes rawBlock (const std::string& text)
    {
        Bytes bytes (StateBlock::headerSize + text.size() + 1, 0);
        std::memcpy (bytes.data(), "VC2!", 4);
        std::copy (text.begin(), text.end(), bytes.begin() + StateBlock::headerSize);
        setLength (bytes, (juce::uint32) text.size());
        return bytes;
    }

    // Read from a heap copy of exactly the block's size, so that the address
    // sanitizer sees any read past the host's data.
    std::unique_ptr<juce::XmlElement> readExact (const Bytes& bytes)
    {
        std::unique_ptr<juce::uint8[]> copy (new juce::uint8[bytes.size()]);
        if (! bytes.empty())
            std::memcpy (copy.get(), bytes.data(), bytes.size());
        return StateBlock::read (bytes.empty() ? nullptr : copy.get(), (int) bytes.size());
    }

    const char* const sampleText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                   "<Root a=\"1\" notes=\"x &amp; y\"><PARAM id=\"p\" value=\"0.5\"/></Root>";

    std::string nested (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    }
}

TEST (StateBlock, WritesTheFrameworkLayout)
{
    const auto xml = juce::parseXML (sampleText);
    juce::MemoryBlock block (1000);
    block.fillWith (0x55);  // earlier contents are replaced, not appended to
    StateBlock::write (*xml, block);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);

    const juce::uint32 length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const std::string text (reinterpret_cast<const char*> (bytes + 8), length);
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>  "
                     "<Root a=\"1\" notes=\"x &amp; y\"><PARAM id=\"p\" value=\"0.5\"/></Root>");
    EXPECT_EQ (text.find ('\n'), std::string::npos);

    // The framework's own writer now puts a single blank after the
    // declaration; everything else is the same, and its reader takes ours.
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary (*xml, framework);
    const auto* frameworkBytes = static_cast<const char*> (framework.getData());
    EXPECT_EQ (std::string (frameworkBytes + 8, framework.getSize() - 9),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Root a=\"1\" notes=\"x &amp; y\"><PARAM id=\"p\" value=\"0.5\"/></Root>");
    const auto parsedByFramework = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (parsedByFramework, nullptr);
    EXPECT_TRUE (parsedByFramework->isEquivalentTo (xml.get(), false));

    const auto back = StateBlock::read (block.getData(), (int) block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (xml.get(), false));
}

TEST (StateBlock, RecognitionOfBlocks)
{
    const auto valid = blockOf (sampleText);

    struct Case
    {
        const char* name;
        std::function<Bytes()> make;
        bool recognised;
        bool frameworkAgrees;  // the framework's reader gives the same answer
    };

    const Case cases[] = {
        { "valid", [&] { return valid; }, true, true },
        { "empty", [] { return Bytes(); }, false, true },
        { "four bytes", [&] { return Bytes (valid.begin(), valid.begin() + 4); }, false, true },
        { "header only", [&] { return Bytes (valid.begin(), valid.begin() + 8); }, false, true },
        { "other magic", [&] { auto b = valid; b[2] = '3'; return b; }, false, true },
        { "magic in the other byte order", [&] { auto b = valid; std::swap (b[0], b[3]); std::swap (b[1], b[2]); return b; }, false, true },
        { "length zero", [&] { auto b = valid; setLength (b, 0); return b; }, false, true },
        { "length minus one", [&] { auto b = valid; setLength (b, 0xffffffffu); return b; }, false, true },
        { "length of the smallest int", [&] { auto b = valid; setLength (b, 0x80000000u); return b; }, false, true },
        { "length beyond the data", [&] { auto b = valid; setLength (b, 0x7fffffffu); return b; }, true, true },
        { "length beyond the data, zero byte gone", [&] { auto b = valid; b.pop_back(); setLength (b, 1000000); return b; }, true, true },
        { "length cut inside an element", [&] { auto b = valid; setLength (b, (juce::uint32) (b.size() - 9 - 20)); return b; }, false, true },
        // The framework's parser takes a document whose closing tag is cut
        // short as complete; a cut text is refused here.
        { "length cut inside the closing tag", [&] { auto b = valid; setLength (b, (juce::uint32) (b.size() - 9 - 5)); return b; }, false, false },
        // The framework's parser takes a root cut after an attribute's '=' as
        // a complete element without that attribute.
        { "truncated block", [&] { return Bytes (valid.begin(), valid.begin() + (long) valid.size() / 2); }, false, false },
        { "root never closed", [] { return rawBlock ("<R><C/>"); }, false, true },
        { "not XML", [] { return rawBlock ("this is not a document"); }, false, true },
        { "zero byte inside the text", [&] { auto b = valid; b[40] = 0; return b; }, false, true },
        { "invalid UTF-8", [] { return rawBlock ("<R a=\"\xff\xfe\"/>"); }, false, false },
        { "cut inside a multi-byte sequence", [] { auto b = rawBlock ("<R a=\"\xc3"); b.pop_back(); setLength (b, 100); return b; }, false, false },
        { "valid multi-byte text", [] { return rawBlock ("<R a=\"\xc3\xa9\xe2\x82\xac\"/>"); }, true, true },
        { "predefined and numeric references", [] { return rawBlock ("<R a=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;\">&lt;t&gt;</R>"); }, true, true },
        { "document type", [] { return rawBlock ("<!DOCTYPE R [<!ENTITY e \"x\">]><R a=\"&e;\"/>"); }, false, false },
        { "external entity", [] { return rawBlock ("<!DOCTYPE R SYSTEM \"/etc/passwd\"><R a=\"&e;\"/>"); }, false, false },
        { "unknown entity", [] { return rawBlock ("<R a=\"&e;\"/>"); }, false, false },
        { "reference without semicolon", [] { return rawBlock ("<R a=\"&#65\"/>"); }, false, false },
        { "reference to code zero", [] { return rawBlock ("<R a=\"&#0;\"/>"); }, false, false },
        { "reference beyond Unicode", [] { return rawBlock ("<R a=\"&#x110000;\"/>"); }, false, false },
        { "comments and CDATA", [] { return rawBlock ("<!-- c <a><a> --><R><![CDATA[<a><a>]]></R>"); }, true, true },
        { "unterminated comment", [] { return rawBlock ("<R/><!-- "); }, false, false },
        { "nested to the limit", [] { return rawBlock (nested (StateBlock::maximumNesting)); }, true, true },
        { "nested past the limit", [] { return rawBlock (nested (StateBlock::maximumNesting + 1)); }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = c.make();
        const auto xml = readExact (bytes);
        EXPECT_EQ (xml != nullptr, c.recognised);

        if (c.frameworkAgrees && ! bytes.empty())
        {
            const auto framework = juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size());
            ASSERT_EQ (framework != nullptr, xml != nullptr);
            if (xml != nullptr)
                EXPECT_TRUE (xml->isEquivalentTo (framework.get(), false));
        }
    }
}

TEST (StateBlock, DecodesReferencesAsTheFrameworkDoes)
{
    const auto xml = readExact (rawBlock ("<R a=\"&lt;&amp;&#65;&#x42;&#xe9;\"/>"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), juce::String (juce::CharPointer_UTF8 ("<&AB\xc3\xa9")));
}

TEST (StateBlock, HostileDocumentsAreRefusedQuickly)
{
    // Nesting deep enough to overflow a host thread's stack in a recursive
    // parser, and a document that would expand its entities a billionfold.
    std::string laughs = "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
    {
        laughs += std::string ("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += std::string ("&") + (char) (c - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><R a=\"&j;\"/>";

    const std::string documents[] = { nested (200000), std::string (200000, '<'), laughs };

    for (const auto& text : documents)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (readExact (rawBlock (text)), nullptr);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
    }
}

TEST (StateBlock, PlainDocumentRules)
{
    struct Case { const char* text; bool plain; };
    const Case cases[] = {
        { "<R/>", true },
        { "<?xml version=\"1.0\"?>  <R a='1' b=\"2\"><C/>text</R>", true },
        { "< R />", true },
        { "<R a=\"x>y\"/>", true },
        { "<R a=\"unterminated/>", false },
        { "<R a=1/>", false },
        { "<R a=", false },
        { "<R><C/>", false },
        { "<R/><S/>", true },
        { "<1R/>", false },
        { "<R -a=\"1\"/>", false },
        { "<R a.b-c:d_e=\"1\"/>", true },
        { "<R \"a\"/>", false },
        { "</R>", false },
        { "<R><!ELEMENT x ANY></R>", false },
        { "<R>&amp;&LT;&#x41;&#65;</R>", true },
        { "<R>&#xZ;</R>", false },
        { "<R>&#1234567890123;</R>", false },
        { "<R>&#x123456789;</R>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateBlock::isPlainDocument (c.text), c.plain) << c.text;
}
