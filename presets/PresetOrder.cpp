#include "presets/PresetOrder.h"

#include <algorithm>

namespace PresetOrder
{
    namespace
    {
        bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

        // Characters are ranked by (is letter or digit, upper-case code
        // point). Digits never reach this rank: a run of digits is one token.
        int compareCharacters (juce::juce_wchar a, juce::juce_wchar b)
        {
            const auto alphaA = juce::CharacterFunctions::isLetterOrDigit (a);
            const auto alphaB = juce::CharacterFunctions::isLetterOrDigit (b);

            if (alphaA != alphaB)
                return alphaA ? 1 : -1;

            const auto upperA = juce::CharacterFunctions::toUpperCase (a);
            const auto upperB = juce::CharacterFunctions::toUpperCase (b);

            if (upperA != upperB)
                return upperA < upperB ? -1 : 1;

            return 0;
        }

        // Compares two runs of digits by value, without any width limit.
        // Equal values with a different number of leading zeros compare equal
        // here; the final tie-break orders them.
        int compareDigitRuns (juce::String::CharPointerType& a, juce::String::CharPointerType& b)
        {
            while (*a == '0' && isAsciiDigit (a[1])) ++a;
            while (*b == '0' && isAsciiDigit (b[1])) ++b;

            auto endA = a, endB = b;
            size_t lengthA = 0, lengthB = 0;
            while (isAsciiDigit (*endA)) { ++endA; ++lengthA; }
            while (isAsciiDigit (*endB)) { ++endB; ++lengthB; }

            int result = lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);

            for (auto p = a, q = b; result == 0 && p != endA; ++p, ++q)
                if (*p != *q)
                    result = *p < *q ? -1 : 1;

            a = endA;
            b = endB;
            return result;
        }

        int compareIgnoringCaseAndZeros (const juce::String& first, const juce::String& second)
        {
            auto a = first.getCharPointer();
            auto b = second.getCharPointer();

            for (;;)
            {
                const auto ca = *a, cb = *b;

                if (ca == 0 || cb == 0)
                    return ca == cb ? 0 : (ca == 0 ? -1 : 1);

                if (isAsciiDigit (ca) && isAsciiDigit (cb))
                {
                    if (const auto result = compareDigitRuns (a, b))
                        return result;

                    continue;
                }

                if (isAsciiDigit (ca) != isAsciiDigit (cb))
                {
                    // A digit run against another character: every run takes
                    // the rank of the digits, after punctuation and before the
                    // letters; no other character shares that rank.
                    const auto result = compareCharacters (isAsciiDigit (ca) ? (juce::juce_wchar) '0' : ca,
                                                           isAsciiDigit (cb) ? (juce::juce_wchar) '0' : cb);
                    return result;
                }

                if (const auto result = compareCharacters (ca, cb))
                    return result;

                ++a;
                ++b;
            }
        }
    }

    int comparePresetNames (const juce::String& a, const juce::String& b)
    {
        if (const auto result = compareIgnoringCaseAndZeros (a, b))
            return result;

        return a.compare (b);
    }

    void sortPresetFiles (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return comparePresetNames (a.getFileName(), b.getFileName()) < 0;
        });
    }
}
