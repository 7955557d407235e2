#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's settings that are not parameters (excitation type, switches)
// live in its state tree, which a host reaches only through the state block.
// Through the framework's VST3 hosting that block wraps the plug-in's own one
// (base64 under "IComponent", followed by the wrapper's private data). This
// edits the plug-in's own XML inside it and writes the block back.
inline bool editHostedPluginState (juce::AudioPluginInstance& instance, const std::function<void (juce::XmlElement&)>& edit)
{
    juce::MemoryBlock outerBlock;
    instance.getStateInformation (outerBlock);
    auto outer = juce::AudioProcessor::getXmlFromBinary (outerBlock.getData(), (int) outerBlock.getSize());
    if (outer == nullptr)
        return false;

    auto* component = outer->getChildByName ("IComponent");
    if (component == nullptr)
        return false;

    juce::MemoryBlock componentState;
    if (! componentState.fromBase64Encoding (component->getAllSubText().trim()) || componentState.getSize() < 9)
        return false;

    auto inner = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    if (inner == nullptr)
        return false;

    // The plug-in's block: magic, length, text, zero byte; the rest is the wrapper's.
    const auto textLength = (size_t) componentState.getBitRange (32, 32);
    const auto ownLength = juce::jmin (componentState.getSize(), 8 + textLength + 1);

    edit (*inner);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*inner, edited);
    edited.append (static_cast<const char*> (componentState.getData()) + ownLength, componentState.getSize() - ownLength);

    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());

    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*outer, rewritten);
    instance.setStateInformation (rewritten.getData(), (int) rewritten.getSize());
    return true;
}
