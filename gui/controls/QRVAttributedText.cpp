/*
 * Walks the text once, cutting it where characters change between symbol and ordinary font, and
 * appends each piece with the font that suits it.
 */
#include "gui/controls/QRVAttributedText.h"

#include "constants/SymbolGlyphs.h"
#include "theme/QRVFontOptions.h"
#include "theme/ThemeTypefaces.h"

namespace
{
    bool drawnWithSymbolFont (juce::juce_wchar c) { return c == SymbolGlyphs::sharp[0] || c == SymbolGlyphs::flat[0]; }
}

juce::AttributedString makeAttributedText (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString result;

    if (text.isEmpty())
        return result;

    const auto symbolFont = QRVFontOptions (ThemeTypefaces::T7).withHeight (font.getHeight() / 3.0f * 2.0f).toFont();

    // Appending whole runs gives the same attributes as appending character by character (the
    // toolkit merges equal neighbours) without a string per character.
    auto runStart = text.getCharPointer();
    // The first character decides the kind of the first run; the early return above guarantees
    // that there is one.
    auto runIsSymbol = drawnWithSymbolFont (*runStart);

    for (auto p = runStart;; ++p)
    {
        const auto c = *p;

        // The terminating null also closes a run, so a letter, a sharp and a letter give three
        // appends.
        if (c == 0 || drawnWithSymbolFont (c) != runIsSymbol)
        {
            result.append (juce::String (runStart, p), runIsSymbol ? symbolFont : font, colour);

            if (c == 0)
                break;

            runStart = p;
            runIsSymbol = ! runIsSymbol;
        }
    }

    return result;
}
