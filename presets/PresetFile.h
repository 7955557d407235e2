#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PresetFolder;

// A preset file is the whole parameter state tree as the framework's XML:
// the tree type as tag, the root properties as attributes, one "PARAM" child
// per parameter. Written with the framework's default text format (XML
// declaration, an empty line, lines wrapped at 60 columns, CR LF after every
// line); read back as outside input.
namespace PresetFile
{
    // A preset is a few kilobytes; anything far larger is not one.
    inline constexpr juce::int64 maximumFileSize = 1 << 20;

    // Elements nest two deep in a preset; a deeper document is refused before
    // the framework's recursive parser sees it.
    inline constexpr int maximumNesting = 16;

    // The file text of a state tree.
    juce::String renderPresetText (const juce::ValueTree& state);

    // Saving: "presetnotes" of the live state takes notesText (its listeners
    // see the change), then the tree is copied through copyState, which first
    // flushes every parameter's current value into it, and written to target
    // through a temporary file that replaces target only when complete. The
    // file names itself in "presetfile" (the live state is not changed).
    // Refused without touching anything when target is not a plain file
    // directly inside the presets folder, and without touching the file when
    // it would come out larger than maximumFileSize (which only what a file
    // from elsewhere brought in can make it).
    juce::Result writePresetFile (juce::AudioProcessorValueTreeState& apvts, const juce::String& notesText,
                                  const juce::File& target, const PresetFolder& folder);

    // The text of a file: only a regular file of at most maximumFileSize
    // bytes is read (a device or pipe is never opened for reading), decoded
    // as UTF-8 (a byte-order mark skipped) or as UTF-16 when it starts with a
    // UTF-16 byte-order mark.
    juce::Result readPresetText (const juce::File& file, juce::String& text);

    // Parses preset text into a state tree. Refused: a document type
    // declaration (so no entity can ever name another file), nesting deeper
    // than maximumNesting, text that is no XML document, and a document
    // element other than the tree type (compared ignoring case). The tree
    // comes back with every known value held in its domain.
    juce::Result parsePresetText (const juce::String& text, juce::ValueTree& tree);

    // Reading and parsing a file (readPresetText, parsePresetText): the tree
    // a load would replace the state with. Nothing is touched.
    juce::Result readPresetFile (const juce::File& file, juce::ValueTree& tree);

    // Replaces the processor's state with a tree readPresetFile gave, the
    // parameters following it; the host hears of them once the caller's
    // access to the state ends.
    void replaceState (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& tree);

    // Reading a preset into the processor: read, parse, then replace the
    // state (parameters whose "PARAM" child or value is missing take their
    // defaults; properties missing from the file are absent afterwards). On
    // failure the state is not touched. "mpemode" comes from the file like
    // everything else: the caller keeps its own value around the load.
    juce::Result loadPresetFile (juce::AudioProcessorValueTreeState& apvts, const juce::File& file);
}
