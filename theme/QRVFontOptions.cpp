#include "theme/QRVFontOptions.h"

QRVFontOptions::QRVFontOptions (juce::Typeface::Ptr typefaceToUse) : typeface (std::move (typefaceToUse)) {}

QRVFontOptions QRVFontOptions::withPointHeight (float heightInPoints) const
{
    auto copy = *this;
    copy.pointHeight = heightInPoints;
    copy.height.reset();
    return copy;
}

QRVFontOptions QRVFontOptions::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;
    copy.pointHeight.reset();
    return copy;
}

QRVFontOptions QRVFontOptions::withKerningFactor (float extraKerning) const
{
    auto copy = *this;
    copy.kerningFactor = extraKerning;
    return copy;
}

juce::Font QRVFontOptions::toFont() const
{
    // juce::Font (typeface) takes the typeface's name and style and keeps the typeface itself, so
    // the font never goes through a lookup by name.
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();

    if (pointHeight.has_value())
        font = font.withPointHeight (*pointHeight);
    else if (height.has_value())
        font = font.withHeight (*height);

    if (kerningFactor != 0.0f)
        font = font.withExtraKerningFactor (kerningFactor);

    return font;
}
