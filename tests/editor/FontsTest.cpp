#include <gtest/gtest.h>

#include "editor/Fonts.h"
#include "editor/RW4_LAFColours.h"
#include "support/GuiFixture.h"

namespace
{
    struct TextCanvas : juce::Component
    {
        explicit TextCanvas (juce::Font f) : font (f) {}

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Rigidity 37.5%", getLocalBounds(), juce::Justification::left, false);
        }

        juce::Font font;
    };

    // Ink is the image's total less its black pixels, so a font that draws nothing gives 0 and
    // fails the tests' threshold of 50.
    int inkedPixels (juce::Font font)
    {
        TextCanvas canvas (font);
        canvas.setBounds (0, 0, 200, 30);
        const auto image = GuiTest::snapshot (canvas);
        return image.getWidth() * image.getHeight() - GuiTest::countPixels (image, image.getBounds(), juce::Colours::black);
    }

    // What a name resolves to depends on the machine, so the tests ask this before expecting a
    // fallback.
    bool isInstalled (const juce::String& family)
    {
        return juce::Font::findAllTypefaceNames().contains (family);
    }

    // GoogleTest builds a new fixture for each test, so the look exists before the body asks for a
    // typeface.
    class FontsTest : public testing::Test
    {
    protected:
        // Building any of the editor's looks installs the fallbacks.
        RW4_LAFColours look;
    };
}

TEST_F (FontsTest, MonospacedFamilyResolvesToGlyphsOfEqualWidth)
{
    const juce::Font font (Fonts::monospacedFamily, 17.0f, juce::Font::plain);
    // The font keeps the name it was asked for; only the typeface behind it reveals a substitute.
    EXPECT_EQ (font.getTypefaceName(), "Consolas");

    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);

    if (! isInstalled ("Consolas"))
        EXPECT_EQ (typeface->getName(), "Inconsolata");

    // Without this check, a typeface with no glyphs would pass the next comparison with 0 equal to
    // 0.
    EXPECT_GT (font.getStringWidthFloat ("iii"), 0.0f);
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("iii"), font.getStringWidthFloat ("WWW"));
    EXPECT_GT (inkedPixels (font), 50);
}

TEST_F (FontsTest, SansFamilyResolvesByNameAndAsTheDefaultWithItsStyles)
{
    if (isInstalled ("Gill Sans MT"))
        GTEST_SKIP() << "the machine has the original font";

    const juce::Font named (Fonts::sansFamily, 18.0f, juce::Font::plain);
    EXPECT_EQ (named.getTypefacePtr()->getName(), "Gillius ADF");
    EXPECT_GT (inkedPixels (named), 50);

    // The editor makes it the default sans-serif family of the framework's
    // default look-and-feel; text in the default font then uses it too.
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();
    defaultLook.setDefaultSansSerifTypefaceName (Fonts::sansFamily);

    struct Case { int style; const char* typefaceStyle; };
    for (auto c : { Case { juce::Font::plain, "Regular" }, Case { juce::Font::bold, "Bold" },
                    Case { juce::Font::italic, "Italic" }, Case { juce::Font::bold | juce::Font::italic, "Bold Italic" } })
    {
        // No family is named here, so the typeface comes through the default set above.
        const juce::Font font (26.0f, c.style);
        auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Gillius ADF") << c.typefaceStyle;
        EXPECT_TRUE (typeface->getStyle().containsIgnoreCase (c.typefaceStyle)) << typeface->getStyle();
        EXPECT_GT (inkedPixels (font), 50);
    }

    // The default look-and-feel is shared by the whole process, so the family set above would
    // otherwise carry over into later tests.
    defaultLook.setDefaultSansSerifTypefaceName ({});
}

TEST_F (FontsTest, OtherFamiliesAreLeftToThePlatform)
{
    EXPECT_EQ (Fonts::standInFor (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain)), nullptr);
    EXPECT_GT (inkedPixels (juce::Font (juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain)), 50);
}
