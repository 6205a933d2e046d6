/*
 * Converts label text in two independent ways: one function swaps accidental glyphs for characters
 * that can be typed, the other applies a letter case. Both title variants go through
 * toTitleCase(), and the fixed-word variant runs keepFixedCaseWords() on its result, so the listed
 * spellings have the last say. Nothing is kept between calls.
 */
#include "gui/controls/QRVLabelText.h"

#include "constants/FixedCaseWords.h"
#include "constants/SymbolGlyphs.h"

juce::String normaliseAccidentals (const juce::String& text)
{
    // No glyph contains another, so the order of the replacements does not matter.
    return text.replace (SymbolGlyphs::sharp, "#")
        .replace (SymbolGlyphs::flat, "b")
        .replace (SymbolGlyphs::doubleSharp, "##")
        .replace (SymbolGlyphs::doubleFlat, "bb");
}

namespace
{
    bool isAscii (juce::juce_wchar c) noexcept { return static_cast<juce::uint32> (c) < 128; }

    bool startsNewWord (juce::juce_wchar c) noexcept
    {
        // Non-ASCII characters continue a word, so an accented letter in the middle of a word does
        // not turn the next letter into a capital.
        if (! isAscii (c))
            return false;

        return juce::CharacterFunctions::isWhitespace (c)
               || (c > ' ' && c < 127 && ! juce::CharacterFunctions::isLetterOrDigit (c));
    }

    juce::String toTitleCase (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        bool atWordStart = true;

        for (auto c : text.toLowerCase())
        {
            if (startsNewWord (c))
            {
                atWordStart = true;
            }
            else if (atWordStart)
            {
                // A non-ASCII first letter stays lower case but still uses up the word start, so
                // "été" does not become "éTé".
                if (isAscii (c))
                    c = juce::CharacterFunctions::toUpperCase (c);

                atWordStart = false;
            }

            result += c;
        }

        return result;
    }

    juce::String keepFixedCaseWords (const juce::String& text)
    {
        // Two spaces in a row yield an empty token, which the join below turns back into both
        // spaces.
        auto tokens = juce::StringArray::fromTokens (text, " ", {});

        for (auto& token : tokens)
            for (const auto& word : FixedCaseWords)
                if (token.equalsIgnoreCase (word))
                    token = word;

        return tokens.joinIntoString (" ");
    }
}

juce::String applyTextCase (const juce::String& text, QRVTextCase textCase)
{
    switch (textCase)
    {
        case QRVTextCase::lower: return text.toLowerCase();
        case QRVTextCase::upper: return text.toUpperCase();
        case QRVTextCase::title: return toTitleCase (text);
        case QRVTextCase::titleKeepingFixedWords: return keepFixedCaseWords (toTitleCase (text));
        case QRVTextCase::unchanged: break;
    }

    return text;
}
