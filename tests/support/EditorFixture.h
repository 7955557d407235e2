#pragma once

#include <memory>

#include "editor/SkarnvelAudioProcessorEditor.h"
#include "support/GuiFixture.h"

// A processor and its editor, opened as a host opens it (through
// createEditor) and shown, for the editor's tests. Timers never fire on their
// own in the tests: GuiTest::fireTimer runs the editor's ticks by hand.
class EditorFixture : public GuiTest::GuiFixture
{
protected:
    using Editor = SkarnvelAudioProcessorEditor;

    std::unique_ptr<Editor> open()
    {
        std::unique_ptr<Editor> opened (dynamic_cast<Editor*> (processor.createEditor()));
        EXPECT_NE (opened, nullptr);
        if (opened != nullptr)
            opened->setVisible (true);
        return opened;
    }

    // Marks every rebuild request so far as served, so that the next request
    // shows.
    void serveRebuilds() { processor.handover.markServed (processor.handover.generationToServe()); }
    bool rebuildRequested() const { return processor.handover.isRebuildRequested(); }

    juce::var property (const juce::Identifier& id) const { return apvts.state.getProperty (id); }
    void setProperty (const juce::Identifier& id, const juce::var& value) { apvts.state.setProperty (id, value, nullptr); }

    // Sets a parameter to a real value as the host does.
    void setParameter (ParameterIDs::Param p, float value)
    {
        auto* ranged = apvts.getParameter (ParameterIDs::id (p));
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
    }

    // The editor's timer, run through one whole selection interval.
    static void runInterval (Editor& editor) { GuiTest::fireTimer (editor, Editor::ticksPerSelectionSync); }
};
