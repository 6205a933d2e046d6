#pragma once

#include "theme/QRVLazyConstant.h"

#include <juce_graphics/juce_graphics.h>

/**
    The nine typefaces the framework draws its text with, made once per loaded library from the
    embedded font files, so the interface looks the same whatever fonts a machine has installed.

    Each is made the first time any of them is read (all nine at once, in order) and lives until
    the library unloads; every editor and control of every instance shares them. A typeface reports
    the family and style given below, whatever the platform reads from the font file. Reading one
    only takes a new reference, so any thread may do it.

    A constant converts to `const juce::Typeface::Ptr&`:
        juce::Typeface::Ptr symbols = ThemeTypefaces::T7;
        juce::Font font (ThemeTypefaces::T1.get());
        ThemeTypefaces::T1->getName();
*/
namespace ThemeTypefaces
{
    using Constant = QRVLazyConstant<juce::Typeface::Ptr>;

    extern const Constant T0; ///< "Inter" "Regular" (weight 400)
    extern const Constant T1; ///< "Inter" "Medium" (weight 500)
    extern const Constant T2; ///< "Inter" "SemiBold" (weight 600)
    extern const Constant T3; ///< "Inter" "Bold" (weight 700)
    extern const Constant T4; ///< "Termina" "Demi" (weight 600)
    extern const Constant T5; ///< "Termina" "Medium" (weight 500)
    extern const Constant T6; ///< "Termina Test" "Regular" (weight 400, 67 glyphs)
    extern const Constant T7; ///< "Rounded Mplus 1c" "Medium": draws the sharp and flat signs
    extern const Constant T8; ///< "Shapiro" "95 Super Extd" (weight 335)

    /** Makes a typeface from the bytes of a TrueType or OpenType font file that reports exactly
        the given family and style names. Returns null for data that is not such a file (including
        a truncated one) or that the platform cannot make a typeface from. */
    juce::Typeface::Ptr createFromFontData (const void* data,
                                            size_t numBytes,
                                            const juce::String& family,
                                            const juce::String& style);
}
