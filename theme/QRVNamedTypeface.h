#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A typeface that draws exactly like another one but reports a family and style name of its own.

    The platform's typeface factory takes the names of a typeface made from font data from the
    font file, and each platform reads a different record (FreeType the typographic family and
    subfamily, Windows' GDI the full name and no style at all). The theme's typefaces must report
    the names the framework looks them up by ("Inter" with "Regular", "Medium", "SemiBold"), so a
    typeface whose reported names differ is wrapped in this class. Every glyph and metric request
    goes to the wrapped typeface.
*/
class QRVNamedTypeface final : public juce::Typeface
{
public:
    /** Wraps a (non-null) typeface under the given family and style names. */
    QRVNamedTypeface (juce::Typeface::Ptr typefaceToWrap,
                      const juce::String& familyName,
                      const juce::String& styleName);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber,
                                           const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;
    bool isSuitableForFont (const juce::Font& font) const override;

private:
    const juce::Typeface::Ptr wrapped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVNamedTypeface)
};
