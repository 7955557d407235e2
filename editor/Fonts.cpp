/*
 * Serves text in the two named families from typefaces embedded in the binary when the system
 * cannot. installFallbacks makes a look-and-feel the framework's default; its getTypefaceForFont
 * then decides per font between the system's typeface and the one standInFor picks. The faces, the
 * list of installed families and the look-and-feel are function-local statics, each built on first
 * use.
 */
#include "editor/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddedFonts.h"

namespace Fonts
{
    namespace
    {
        juce::Typeface::Ptr loadEmbedded (const char* data, int size)
        {
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        }

        struct StandIns
        {
            // standIns fills this by position, so its initialisers must follow the same order.
            juce::Typeface::Ptr sansRegular, sansBold, sansItalic, sansBoldItalic, monospaced;
        };

        const StandIns& standIns()
        {
            static const StandIns faces {
                loadEmbedded (EmbeddedFonts::SansRegular_font, EmbeddedFonts::SansRegular_fontSize),
                loadEmbedded (EmbeddedFonts::SansBold_font, EmbeddedFonts::SansBold_fontSize),
                loadEmbedded (EmbeddedFonts::SansItalic_font, EmbeddedFonts::SansItalic_fontSize),
                loadEmbedded (EmbeddedFonts::SansBoldItalic_font, EmbeddedFonts::SansBoldItalic_fontSize),
                loadEmbedded (EmbeddedFonts::Monospaced_font, EmbeddedFonts::Monospaced_fontSize)
            };
            return faces;
        }

        bool isInstalled (const juce::String& family)
        {
            // Listed once, on the first query: a font installed while the process runs is not
            // noticed.
            static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
            return installed.contains (family, true);
        }

        // A family the platform cannot find still yields a typeface object,
        // but one without a name and without glyphs.
        bool isUsable (const juce::Typeface::Ptr& typeface)
        {
            return typeface != nullptr && typeface->getName().isNotEmpty();
        }

        class FallbackLookAndFeel final : public juce::LookAndFeel_V4
        {
        public:
            juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
            {
                const auto family = font.getTypefaceName();

                // The family is checked by name first, because a system lookup may quietly
                // substitute some other font for a missing one.
                if ((family == sansFamily || family == monospacedFamily) && ! isInstalled (family))
                    return standInFor (font);

                auto typeface = juce::LookAndFeel_V4::getTypefaceForFont (font);

                if (! isUsable (typeface))
                    if (auto standIn = standInFor (font))
                        return standIn;

                return typeface;
            }
        };

        FallbackLookAndFeel& fallbackLookAndFeel()
        {
            static FallbackLookAndFeel lookAndFeel;
            return lookAndFeel;
        }
    }

    void installFallbacks()
    {
        auto& fallback = fallbackLookAndFeel();

        if (&juce::LookAndFeel::getDefaultLookAndFeel() != &fallback)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&fallback);
            // Typefaces cached under the previous default would otherwise stay in use.
            juce::Typeface::clearTypefaceCache();
        }
    }

    juce::Typeface::Ptr standInFor (const juce::Font& font)
    {
        const auto family = font.getTypefaceName();
        const auto& faces = standIns();

        // One face serves every style: bold or italic monospaced text gets the same typeface.
        if (family == monospacedFamily)
            return faces.monospaced;

        if (family == sansFamily || family == juce::Font::getDefaultSansSerifFontName())
        {
            if (font.isBold())
                return font.isItalic() ? faces.sansBoldItalic : faces.sansBold;

            return font.isItalic() ? faces.sansItalic : faces.sansRegular;
        }

        return nullptr;
    }
}
