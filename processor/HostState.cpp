#include "processor/SkarnvelAudioProcessor.h"

#include "processor/StateBlock.h"
#include "processor/StateSanitiser.h"
#include "processor/StateTreeAccess.h"

namespace
{
    // A state tree has nothing that text between tags could become.
    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();

        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }

    // The tree a host's block holds, held in the domains the engine relies
    // on, or an invalid tree when the block is not one of ours.
    juce::ValueTree readRestoredState (const void* data, int sizeInBytes)
    {
        const auto xml = StateBlock::read (data, sizeInBytes);

        // The tag is compared without regard to case, as earlier builds did.
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ParameterIDs::treeType.toString()))
            return {};

        // Whatever case the document used, the live tree keeps its own type,
        // so that it is saved again under its proper name.
        removeTextElements (*xml);
        juce::ValueTree restored (ParameterIDs::treeType);
        restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
        StateSanitiser::sanitiseLoadedState (restored);
        return restored;
    }
}

void SkarnvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const StateTreeAccess access (*this);

    // copyState flushes every parameter into its child first.
    const auto state = apvts.copyState();

    if (const auto xml = state.createXml())
        StateBlock::write (*xml, destData);
}

void SkarnvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsed and sanitised before anything is locked or shared.
    const auto restored = readRestoredState (data, sizeInBytes);

    // A block that is not ours changes nothing: no rebuild, no reset, and
    // whatever is sounding goes on sounding.
    if (! restored.isValid())
        return;

    const StateTreeAccess access (*this);

    // The audio thread must not configure the model from a tree that is half
    // replaced: the hold keeps it waiting until the swap is done.
    handover.setStateChangeInProgress (true);
    apvts.replaceState (restored);
    handover.requestImmediateRebuild();
    handover.setStateChangeInProgress (false);

    // The audio thread rebuilds and resets the model at the start of its next
    // block. Before prepareToPlay nothing renders, and the preparation
    // configures the model from the tree restored here.
}
