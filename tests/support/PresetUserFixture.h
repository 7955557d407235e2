#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "editor/SkarnvelAudioProcessorEditor.h"
#include "presets/PresetFile.h"
#include "presets/PresetLocations.h"
#include "support/ScopedHomeFolder.h"

// A user with a preset folder of their own (and no factory presets), one
// instance, preset files the test writes into the folder, and the editor
// opened as a host opens it.
class PresetUserFixture : public testing::Test
{
protected:
    PresetUserFixture()
    {
        PresetLocations::setFactoryFolderOverride (home.folder().getChildFile ("no factory presets"));
        processor = std::make_unique<SkarnvelAudioProcessor>();
    }

    ~PresetUserFixture() override
    {
        processor.reset();
        PresetLocations::setFactoryFolderOverride ({});
    }

    // The instance's state as it stands, changed by `edit`, as a preset file.
    void writePresetFile (const juce::String& fileName, const std::function<void (juce::ValueTree&)>& edit)
    {
        auto tree = processor->apvts.copyState();
        edit (tree);
        ASSERT_TRUE (home.presetsFolder().getChildFile (fileName).replaceWithText (PresetFile::renderPresetText (tree)));
    }

    static void setParameterInTree (juce::ValueTree& tree, ParameterIDs::Param p, double value)
    {
        tree.getChildWithProperty ("id", ParameterIDs::id (p)).setProperty ("value", value, nullptr);
    }

    // The drive a preset file holds; -1 when it holds none (or is no preset).
    static float driveIn (const juce::File& file)
    {
        if (const auto xml = juce::XmlDocument::parse (file))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == ParameterIDs::id (ParameterIDs::drive))
                    return (float) param->getDoubleAttribute ("value");
        return -1.0f;
    }

    std::unique_ptr<SkarnvelAudioProcessorEditor> open()
    {
        std::unique_ptr<SkarnvelAudioProcessorEditor> editor (
            dynamic_cast<SkarnvelAudioProcessorEditor*> (processor->createEditor()));
        editor->setVisible (true);
        return editor;
    }

    // The user picks an item of the preset menu.
    static void choose (SkarnvelAudioProcessorEditor& editor, int itemId)
    {
        editor.presetBar.getPresetBox().setSelectedId (itemId, juce::sendNotificationSync);
    }

    ScopedHomeFolder home;
    std::unique_ptr<SkarnvelAudioProcessor> processor;
};
