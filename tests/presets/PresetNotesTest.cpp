/*
 * Tests the notes box as a component: the layout of its inner text editor, its colours, which text
 * changes reach a listener, and the painted pixels. The fixture gives the box a fixed size, from
 * which the expected rectangles and pixel positions follow. Change notifications arrive through
 * the message queue, so the listener test has to run the message loop before it reads its counter.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "presets/PresetNotes.h"
#include "support/GuiFixture.h"

namespace
{
    struct ChangeCounter : juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
        int changes = 0;
    };

    // The editor reports text changes through a posted message.
    void deliverPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    class PresetNotesTest : public testing::Test
    {
    protected:
        PresetNotesTest() { notes.setBounds (535, 5, 305, 32); }
        PresetNotes notes;
    };
}

TEST_F (PresetNotesTest, TheEditorFillsTheBoxLessAThreePixelMargin)
{
    // The bounds are relative to the notes box, so its own position of 535, 5 plays no part: 305 -
    // 2 * 3 = 299 and 32 - 2 * 3 = 26.
    EXPECT_EQ (notes.textEditor.getBounds(), juce::Rectangle<int> (3, 3, 299, 26));
    EXPECT_TRUE (notes.textEditor.isVisible());
    EXPECT_TRUE (notes.textEditor.isMultiLine());
    EXPECT_TRUE (notes.textEditor.isReadOnly() == false);
    EXPECT_EQ (notes.textEditor.getFont().getHeight(), 16.0f);
}

TEST_F (PresetNotesTest, EditorColoursBlendIntoTheDarkBox)
{
    auto& editor = notes.textEditor;
    // Outline, focused outline and background share one colour, so no frame shows up, even with
    // keyboard focus.
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), paletteDark);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), paletteDark);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), paletteDark);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff686868u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xffbfbfbfu);
}

TEST_F (PresetNotesTest, SetTextSendsNoChangeButTypingDoes)
{
    ChangeCounter counter;
    notes.textEditor.addListener (&counter);

    notes.setText ("Loaded notes");
    // Without this the zero below would prove nothing, as a pending change would not have been
    // delivered yet.
    deliverPostedMessages();
    EXPECT_EQ (notes.textEditor.getText(), "Loaded notes");
    EXPECT_EQ (counter.changes, 0);

    notes.textEditor.insertTextAtCaret ("x");
    deliverPostedMessages();
    EXPECT_EQ (counter.changes, 1);

    // The counter is a local and is destroyed before the fixture's editor, which must not keep a
    // pointer to it.
    notes.textEditor.removeListener (&counter);
}

TEST_F (PresetNotesTest, PaintsTheInnerBoxOnThePanel)
{
    // Empty text keeps glyphs away from the pixels sampled below.
    notes.setText ({});
    const auto image = GuiTest::snapshot (notes);

    EXPECT_TRUE (GuiTest::pixelIs (image, 0, 0, palettePanel));
    // The last pixel of a 305 by 32 image; like the first one it lies outside the rounded box, so
    // the panel colour shows.
    EXPECT_TRUE (GuiTest::pixelIs (image, 304, 31, palettePanel));
    // Between the rounded box's edge and the editor.
    EXPECT_TRUE (GuiTest::pixelIs (image, 150, 2, juce::Colour::fromFloatRGBA (0.06f, 0.08f, 0.09f, 1.0f), 1));
    // Row 16 is inside the editor, which starts at row 3; row 2 above is still the box itself.
    EXPECT_TRUE (GuiTest::pixelIs (image, 150, 16, paletteDark, 1));
}
