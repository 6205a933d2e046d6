/*
 * Gives a typeface different reported names: the constructor hands the family and style to the
 * juce::Typeface base, while the overrides pass their arguments to the typeface in wrapped, which
 * is set once and never replaced.
 */
#include "theme/QRVNamedTypeface.h"

QRVNamedTypeface::QRVNamedTypeface (juce::Typeface::Ptr typefaceToWrap,
                                    const juce::String& familyName,
                                    const juce::String& styleName)
    : juce::Typeface (familyName, styleName), wrapped (std::move (typefaceToWrap))
{
    // Tests the member because typefaceToWrap has already been moved from. The overrides
    // dereference wrapped without a check, so it must not be null.
    jassert (wrapped != nullptr);
}

float QRVNamedTypeface::getAscent() const { return wrapped->getAscent(); }
float QRVNamedTypeface::getDescent() const { return wrapped->getDescent(); }
float QRVNamedTypeface::getHeightToPointsFactor() const { return wrapped->getHeightToPointsFactor(); }
bool QRVNamedTypeface::isHinted() const { return wrapped->isHinted(); }

float QRVNamedTypeface::getStringWidth (const juce::String& text) { return wrapped->getStringWidth (text); }

// The glyph numbers returned are the wrapped typeface's own, so outline and edge table requests
// using them must reach that same typeface.
void QRVNamedTypeface::getGlyphPositions (const juce::String& text,
                                          juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    wrapped->getGlyphPositions (text, glyphs, xOffsets);
}

bool QRVNamedTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return wrapped->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* QRVNamedTypeface::getEdgeTableForGlyph (int glyphNumber,
                                                         const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    return wrapped->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}

bool QRVNamedTypeface::isSuitableForFont (const juce::Font& font) const { return wrapped->isSuitableForFont (font); }
