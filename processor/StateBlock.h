#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// The block in which the host keeps the plug-in's state: the framework's XML
// state block, so that a project saved by any earlier build reads back.
//
//   offset 0      4 bytes  "VC2!" (0x21324356, little-endian)
//   offset 4      4 bytes  length L of the XML text (little-endian)
//   offset 8      L bytes  the XML text, UTF-8, on one line
//   offset 8 + L  1 byte   zero
//
// The block comes from outside (a project file, a host's undo store), so the
// reader takes nothing on trust: every failure gives no element.
namespace StateBlock
{
    inline constexpr juce::uint32 magic = 0x21324356;
    inline constexpr int headerSize = 8;

    // Replaces the contents of `destData` with the block holding `xml`.
    void write (const juce::XmlElement& xml, juce::MemoryBlock& destData);

    // The document element of a block, or nullptr when the block is shorter
    // than 9 bytes, carries another magic, has a length of 0 or less (as a
    // signed 32-bit number), or its text is not valid UTF-8 or not a plain
    // document. A length beyond the data is cut to the data present.
    std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    // True when the text may be handed to the framework's XML parser: no
    // document type declaration (whose entities the parser would expand), no
    // entity reference other than the five predefined ones and numeric
    // character references, names that are proper XML names (the parser
    // asserts on others), and elements nested no deeper than
    // `maximumNesting` (the parser and the trees built from it recurse once
    // per level, and a host's thread has a small stack), every one of them
    // closed.
    bool isPlainDocument (const juce::String& text);

    inline constexpr int maximumNesting = 32;
}
