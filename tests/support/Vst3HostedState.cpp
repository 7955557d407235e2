/*
 * Reads or replaces the plug-in's part of a host block. Both entry points decode the block to XML,
 * take the component's bytes from it and use the length in the state header to find where the
 * plug-in's part ends. Reading parses that part alone; replacing joins a new state block to the
 * old remainder and encodes the result again.
 */
#include "support/Vst3HostedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateBlock.h"

namespace
{
    constexpr const char* componentTag = "IComponent";

    std::unique_ptr<juce::XmlElement> hostXmlOf (const juce::MemoryBlock& hostBlock)
    {
        return juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    }

    juce::MemoryBlock componentBytesOf (const juce::XmlElement& hostXml)
    {
        juce::MemoryBlock bytes;
        if (const auto* component = hostXml.getChildByName (componentTag))
            bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }

    // Header, text and its closing zero: what follows is the wrapper's.
    size_t pluginBlockSize (const juce::MemoryBlock& bytes)
    {
        // Too short for a header: size 0, so all the bytes count as the remainder.
        if (bytes.getSize() < (size_t) StateBlock::headerSize)
            return 0;
        // The text length is the 32-bit value at byte 4. A length of 100 gives the header size
        // plus 101, capped at the bytes present so that a larger value cannot reach past the
        // buffer.
        const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
        return juce::jmin (bytes.getSize(), (size_t) StateBlock::headerSize + length + 1);
    }
}

namespace Vst3HostedState
{
    std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostBlock)
    {
        const auto hostXml = hostXmlOf (hostBlock);
        if (hostXml == nullptr)
            return nullptr;

        const auto bytes = componentBytesOf (*hostXml);
        return StateBlock::read (bytes.getData(), (int) pluginBlockSize (bytes));
    }

    juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostBlock, const juce::XmlElement& pluginState)
    {
        const auto hostXml = hostXmlOf (hostBlock);
        if (hostXml == nullptr || hostXml->getChildByName (componentTag) == nullptr)
            return {};

        const auto bytes = componentBytesOf (*hostXml);
        const auto oldSize = pluginBlockSize (bytes);

        juce::MemoryBlock component;
        StateBlock::write (pluginState, component);
        // The remainder starts at the old block's size, as the new state may differ in length.
        component.append (static_cast<const char*> (bytes.getData()) + oldSize, bytes.getSize() - oldSize);

        auto* element = hostXml->getChildByName (componentTag);
        // The old text goes first, because adding text appends and a reader would join both
        // encodings.
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*hostXml, edited);
        return edited;
    }
}
