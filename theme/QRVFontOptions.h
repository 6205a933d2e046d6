#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/**
    The font description the framework builds its fonts from: a typeface plus a height (in JUCE
    height units or in points) and an extra kerning factor.

    JUCE 7 has no juce::FontOptions; this gives the same result with 7's juce::Font API: the font's
    name and style are the typeface's, its point height is the one asked for, and every other
    property keeps JUCE's default (horizontal scale 1, not underlined, extra kerning 0).
*/
class QRVFontOptions
{
public:
    /** Options for a font drawn with the given typeface; a null typeface gives JUCE's default font. */
    explicit QRVFontOptions (juce::Typeface::Ptr typefaceToUse);

    /** A copy that asks for the given height in points (replaces any height set before). */
    [[nodiscard]] QRVFontOptions withPointHeight (float heightInPoints) const;

    /** A copy that asks for the given height in JUCE height units (replaces any height set before). */
    [[nodiscard]] QRVFontOptions withHeight (float height) const;

    /** A copy with the given extra kerning factor (a share of the font height added between glyphs). */
    [[nodiscard]] QRVFontOptions withKerningFactor (float extraKerning) const;

    /** The font these options describe. */
    juce::Font toFont() const;

private:
    juce::Typeface::Ptr typeface;
    std::optional<float> pointHeight, height;
    float kerningFactor = 0.0f;
};
