#include "presets/PresetFile.h"

#include "presets/PresetFolder.h"
#include "processor/ParameterIDs.h"
#include "processor/StateTreeAccess.h"

namespace PresetFile
{
    juce::String renderPresetText (const juce::ValueTree& state)
    {
        if (const auto xml = state.createXml())
            return xml->toString (juce::XmlElement::TextFormat());

        return {};
    }

    juce::Result writePresetFile (juce::AudioProcessorValueTreeState& apvts, const juce::String& notesText,
                                  const juce::File& target, const PresetFolder& folder)
    {
        if (! folder.holds (target))
            return juce::Result::fail ("A preset can only be saved inside the presets folder.");

        // The notes and the flush land in the one state this writes.
        const StateTreeAccess access (apvts);
        apvts.state.setProperty (ParameterIDs::presetnotes, notesText, nullptr);

        // copyState, not a plain copy of the tree: a control moved just before
        // saving has not reached the tree yet until the parameters are flushed.
        auto state = apvts.copyState();
        state.setProperty (ParameterIDs::presetfile, target.getFileName(), nullptr);
        const auto xml = state.createXml();
        const auto couldNotWrite = juce::Result::fail ("The preset file could not be written.");

        if (xml == nullptr)
            return couldNotWrite;

        // Rendered first: a file the reader would refuse is never written.
        // Only what a file from elsewhere brought in (attributes of its own,
        // which the state carries on) can take it near the limit.
        juce::MemoryOutputStream text;
        xml->writeTo (text, juce::XmlElement::TextFormat());

        if ((juce::int64) text.getDataSize() > maximumFileSize)
            return juce::Result::fail ("The preset would be too large to be loaded again.");

        // The framework writes through a temporary file, so that a failed
        // write leaves what was there.
        if (! xml->writeTo (target, juce::XmlElement::TextFormat()))
            return couldNotWrite;

        return juce::Result::ok();
    }
}
