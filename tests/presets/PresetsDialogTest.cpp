/*
 * Drives a PresetsDialog through its public controls and checks its layout, its save and delete
 * modes, the course of an Ok click and the painted result. Each test gets a fresh dialog of 950 by
 * 700, and every click position, rectangle and pixel below depends on that size. Calling show
 * opens the dialog with a mode and a message; Ok or Return then notifies the listeners, and the
 * dialog hides afterwards unless a listener called refuse during the click.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "presets/PresetsDialog.h"
#include "support/GuiFixture.h"

namespace
{
    // Counts the Ok clicks that reach a listener, and whether the dialog was
    // still showing then (the preset bar reads the boxes at that moment).
    struct OkListener : juce::Button::Listener
    {
        // Stays registered for its own lifetime, so it must be destroyed before the dialog. A
        // local in a test body is, since the fixture's members outlive the body.
        explicit OkListener (PresetsDialog& d) : dialog (d) { dialog.okButton.addListener (this); }
        ~OkListener() override { dialog.okButton.removeListener (this); }

        void buttonClicked (juce::Button*) override
        {
            ++clicks;
            visibleWhenClicked = dialog.isVisible();
            // The refusal is made inside the click callback, while the dialog is still open and
            // can still decide to stay so.
            if (reason.isNotEmpty())
                dialog.refuse (reason);
        }

        PresetsDialog& dialog;
        int clicks = 0;
        bool visibleWhenClicked = false;
        juce::String reason;  // refused with this when not empty
    };

    class PresetsDialogTest : public testing::Test
    {
    protected:
        // The 400 by 250 box is centred in this size: (950 - 400) / 2 = 275 and (700 - 250) / 2 =
        // 225.
        PresetsDialogTest() { dialog.setBounds (0, 0, 950, 700); }

        // Calls the editor's Return callback directly, so no window or keyboard focus is needed.
        // The dialog must have assigned the callback, as an empty std::function throws when
        // called.
        void pressReturn() { dialog.nameEditor.onReturnKey(); }

        PresetsDialog dialog;
    };
}

TEST_F (PresetsDialogTest, StartsHiddenWithTheSevenCategoriesAndBarsChosen)
{
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (dialog.saveMode);

    juce::StringArray items;
    for (int i = 0; i < dialog.categoryBox.getNumItems(); ++i)
        items.add (juce::String (dialog.categoryBox.getItemId (i)) + " " + dialog.categoryBox.getItemText (i));

    // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
    EXPECT_EQ (items.joinIntoString ("|"), "1 Bars|2 Bass|3 Leads|4 Pads|5 Strikes|6 Strings|7 Soundscapes");
    EXPECT_EQ (dialog.categoryBox.getSelectedId(), 1);
    EXPECT_EQ (dialog.categoryBox.getName(), "Category");
    EXPECT_FALSE (dialog.categoryBox.isTextEditable());
    EXPECT_FALSE (dialog.categoryBox.getWantsKeyboardFocus());
    EXPECT_EQ (dialog.okButton.getButtonText(), "Ok");
    EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
}

TEST_F (PresetsDialogTest, ChildrenSitInsideTheBox)
{
    EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (375, 405, 70, 50));
    EXPECT_EQ (dialog.okButton.getBounds(), juce::Rectangle<int> (505, 405, 70, 50));
    EXPECT_EQ (dialog.nameEditor.getBounds(), juce::Rectangle<int> (325, 350, 300, 30));
    EXPECT_EQ (dialog.categoryBox.getBounds(), juce::Rectangle<int> (325, 300, 150, 30));

    // Spans x 275 to 675 and y 225 to 475; a child added later must fit in here too.
    const juce::Rectangle<int> box (275, 225, 400, 250);
    for (auto* child : dialog.getChildren())
        EXPECT_TRUE (box.contains (child->getBounds())) << child->getName();
}

TEST_F (PresetsDialogTest, SaveModeShowsAnEmptyNameAndKeepsTheLastCategory)
{
    dialog.show (true, "Save Preset As");
    // Leaves three traces before cancelling: a typed name, a category and a lit Cancel button. The
    // next show must clear the name and the button but keep the category.
    dialog.nameEditor.setText ("Typed");
    dialog.categoryBox.setSelectedId (4, juce::dontSendNotification);
    dialog.cancelButton.setToggleState (true, juce::dontSendNotification);
    // The centre of the Cancel button: 375 + 35 and 405 + 25.
    GuiTest::Mouse (dialog).click ({ 410.0f, 430.0f });  // Cancel
    EXPECT_FALSE (dialog.isVisible());

    dialog.show (true, "Save Preset As");

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.saveMode);
    EXPECT_TRUE (dialog.nameEditor.isVisible());
    EXPECT_TRUE (dialog.categoryBox.isVisible());
    EXPECT_EQ (dialog.nameEditor.getText(), "");
    EXPECT_EQ (dialog.categoryBox.getText(), "Pads");
    EXPECT_FALSE (dialog.okButton.getToggleState());
    EXPECT_FALSE (dialog.cancelButton.getToggleState());
    EXPECT_EQ (dialog.getMessage(), "Save Preset As");
}

TEST_F (PresetsDialogTest, DeleteModeHidesTheCategoryAndNameBoxes)
{
    dialog.show (false, "Delete: Warm ?");

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_FALSE (dialog.saveMode);
    EXPECT_FALSE (dialog.nameEditor.isVisible());
    EXPECT_FALSE (dialog.categoryBox.isVisible());
    EXPECT_TRUE (dialog.okButton.isVisible());
    EXPECT_EQ (dialog.getMessage(), "Delete: Warm ?");
}

TEST_F (PresetsDialogTest, OkReachesItsListenerBeforeTheDialogHides)
{
    OkListener listener (dialog);
    dialog.show (false, "Delete: Warm ?");

    // The centre of the Ok button: 505 + 35 and 405 + 25.
    GuiTest::Mouse (dialog).click ({ 540.0f, 430.0f });

    EXPECT_EQ (listener.clicks, 1);
    EXPECT_TRUE (listener.visibleWhenClicked);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (PresetsDialogTest, ReturnClicksOkOncePerShowing)
{
    OkListener listener (dialog);
    dialog.show (true, "Save Preset As");

    pressReturn();
    EXPECT_EQ (listener.clicks, 1);
    EXPECT_TRUE (listener.visibleWhenClicked);
    EXPECT_FALSE (dialog.isVisible());

    // The dialog is hidden now, so a repeated Return must not reach the listener a second time.
    pressReturn();
    EXPECT_EQ (listener.clicks, 1);

    dialog.show (true, "Save Preset As");
    pressReturn();
    EXPECT_EQ (listener.clicks, 2);
}

TEST_F (PresetsDialogTest, ARefusedOkKeepsTheDialogOpenWithTheReason)
{
    OkListener listener (dialog);
    listener.reason = "A preset name cannot hold \"/\".";
    dialog.show (true, "Save Preset As");
    dialog.nameEditor.setText ("a/b");

    pressReturn();

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getMessage(), listener.reason);
    // The typed name survives the refusal, so the user can correct it instead of starting again.
    EXPECT_EQ (dialog.nameEditor.getText(), "a/b");

    // Return works again once the name is put right, and so does Ok.
    listener.reason = {};
    pressReturn();
    // One refused click and one accepted click.
    EXPECT_EQ (listener.clicks, 2);
    EXPECT_FALSE (dialog.isVisible());

    listener.reason = "Refused again";
    dialog.show (true, "Save Preset As");
    GuiTest::Mouse (dialog).click ({ 540.0f, 430.0f });
    EXPECT_TRUE (dialog.isVisible());
    listener.reason = {};
    GuiTest::Mouse (dialog).click ({ 540.0f, 430.0f });
    // Two clicks by Return, then one refused and one accepted by mouse.
    EXPECT_EQ (listener.clicks, 4);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (PresetsDialogTest, PaintsAVeilABoxAndItsFrame)
{
    // The empty message keeps text away from the sampled pixels.
    dialog.show (false, "");
    const auto image = GuiTest::snapshot (dialog);

    const auto veil = juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 0.7f);
    // The first two points lie outside the box near opposite corners of the dialog; the third lies
    // inside the box, 25 pixels from its left edge and 15 from its top.
    EXPECT_TRUE (GuiTest::pixelIs (image, 10, 10, veil, 1));
    EXPECT_TRUE (GuiTest::pixelIs (image, 940, 690, veil, 1));
    EXPECT_TRUE (GuiTest::pixelIs (image, 300, 240, PaletteColours::grey (0.09f), 1));

    const auto frame = palettePanel.withMultipliedBrightness (7.0f);
    // Green and blue are at 255 and red at 242, which is the cyan tint looked for below.
    EXPECT_EQ (frame.getARGB(), 0xfff2ffffu);

    // The 1.2-pixel line lies on the box's edge, across two pixel columns:
    // the brightest pixel there carries the frame's cyan tint.
    for (int edge : { 275, 675 })
    {
        // A default Colour has zero brightness, so the first pixel that is not black replaces it.
        juce::Colour brightest;
        // Scans seven columns around the edge on row 350, halfway down the box and so clear of its
        // corners.
        for (int x = edge - 3; x <= edge + 3; ++x)
            if (image.getPixelAt (x, 350).getBrightness() > brightest.getBrightness())
                brightest = image.getPixelAt (x, 350);

        EXPECT_GT (brightest.getBrightness(), 0.5f) << edge;
        // The full colour has 13 more green than red. The line only partly covers its pixels, so a
        // smaller gap is accepted.
        EXPECT_GT ((int) brightest.getGreen(), (int) brightest.getRed() + 4) << edge;
        EXPECT_EQ (brightest.getGreen(), brightest.getBlue()) << edge;
    }
}

TEST_F (PresetsDialogTest, TheMessageIsOneCentredLineCutWhenTooLong)
{
    dialog.show (false, "Delete: Warm ?");
    auto image = GuiTest::snapshot (dialog);
    // Inside the box, clear of its frame.
    const auto text = GuiTest::boundsOfColour (image.getClippedImage ({ 280, 240, 390, 50 }), paletteText, 40);

    ASSERT_FALSE (text.isEmpty());
    // The bounds are relative to the clipped image, so its left edge, 280, is added back. The
    // middle of the dialog is 950 / 2 = 475.
    EXPECT_NEAR (text.getCentreX() + 280, 475, 4);
    EXPECT_GE (text.getY(), 15);
    EXPECT_LE (text.getBottom(), 35);

    // Forty times 15 characters, far more than one line of the dialog can hold.
    dialog.show (false, "Delete: " + juce::String::repeatedString ("Very long name ", 40) + "?");
    image = GuiTest::snapshot (dialog);
    const auto cut = GuiTest::boundsOfColour (image.getClippedImage ({ 0, 240, 950, 50 }), paletteText, 40);

    EXPECT_GE (cut.getX(), 0);
    EXPECT_LE (cut.getRight(), 950);
    // More than twice the width of the box: a long message may run past the frame before it is
    // cut.
    EXPECT_GT (cut.getWidth(), 800);
}
