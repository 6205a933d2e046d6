/*
 * Checks the theme's shared typefaces and fonts from the embedded font data up to the finished
 * juce::Font. Two tables state the family, style, height and kerning expected of each constant,
 * and the tests read the constants through their conversions, get() and the arrow operator.
 * Further tests cover the wrapper that reports other names for a typeface, the rejection of
 * unusable font data, and the options object that builds fonts. Object identity matters
 * throughout: a font has to hold the very typeface object that the constant gives out.
 */
#include "theme/QRVFontOptions.h"
#include "theme/QRVNamedTypeface.h"
#include "theme/ThemeFonts.h"

#include "theme/EmbeddedResources.h"
#include <gtest/gtest.h>

namespace
{
    // One typeface constant with the names it must report. The strings are compared exactly, so
    // "SemiBold" and "Semi Bold" would count as different styles.
    struct TypefaceCase
    {
        const char* name;
        const ThemeTypefaces::Constant& typeface;
        const char* family;
        const char* style;
    };

    const TypefaceCase typefaceCases[] = {
        { "T0", ThemeTypefaces::T0, "Inter", "Regular" },
        { "T1", ThemeTypefaces::T1, "Inter", "Medium" },
        { "T2", ThemeTypefaces::T2, "Inter", "SemiBold" },
        { "T3", ThemeTypefaces::T3, "Inter", "Bold" },
        { "T4", ThemeTypefaces::T4, "Termina", "Demi" },
        { "T5", ThemeTypefaces::T5, "Termina", "Medium" },
        { "T6", ThemeTypefaces::T6, "Termina Test", "Regular" },
        { "T7", ThemeTypefaces::T7, "Rounded Mplus 1c", "Medium" },
        { "T8", ThemeTypefaces::T8, "Shapiro", "95 Super Extd" },
    };

    // One font constant with the typeface it must be built on and its measurements.
    struct FontCase
    {
        const char* name;
        const ThemeFonts::Constant& font;
        // Refers to the constant and not to a name, so the test can compare typeface objects by
        // pointer.
        const ThemeTypefaces::Constant& typeface;
        // In points, which differs from the value of juce::Font::getHeight(); the typeface's
        // height-to-points factor links the two.
        float pointHeight;
        // Extra space per character as a fraction of the font height, so 0.03 at a height of 20
        // adds 0.6 to each character.
        float kerning;
    };

    const FontCase fontCases[] = {
        { "F0", ThemeFonts::F0, ThemeTypefaces::T1, 10.0f, 0.03f },
        { "F1", ThemeFonts::F1, ThemeTypefaces::T1, 9.0f, 0.04f },
        { "F2", ThemeFonts::F2, ThemeTypefaces::T1, 10.0f, 0.02f },
        { "F3", ThemeFonts::F3, ThemeTypefaces::T1, 12.0f, 0.03f },
        { "F4", ThemeFonts::F4, ThemeTypefaces::T1, 14.0f, 0.03f },
        { "F5", ThemeFonts::F5, ThemeTypefaces::T2, 13.0f, 0.04f },
        { "F6", ThemeFonts::F6, ThemeTypefaces::T0, 13.0f, 0.025f },
        { "F7", ThemeFonts::F7, ThemeTypefaces::T1, 14.0f, 0.06f },
        { "F8", ThemeFonts::F8, ThemeTypefaces::T0, 13.0f, 0.02f },
        { "F9", ThemeFonts::F9, ThemeTypefaces::T1, 12.0f, 0.075f },
        { "F10", ThemeFonts::F10, ThemeTypefaces::T2, 13.0f, 0.1f },
        { "F11", ThemeFonts::F11, ThemeTypefaces::T1, 10.0f, 0.07f },
        { "F12", ThemeFonts::F12, ThemeTypefaces::T2, 12.0f, 0.07f },
        { "F13", ThemeFonts::F13, ThemeTypefaces::T2, 10.0f, 0.0f },
        { "F14", ThemeFonts::F14, ThemeTypefaces::T4, 12.0f, 0.1f },
        { "F15", ThemeFonts::F15, ThemeTypefaces::T6, 16.0f, 0.12f },
        { "F16", ThemeFonts::F16, ThemeTypefaces::T4, 16.0f, 0.12f },
        { "F17", ThemeFonts::F17, ThemeTypefaces::T1, 40.0f, 0.005f },
        { "F18", ThemeFonts::F18, ThemeTypefaces::T3, 10.0f, 0.05f },
        { "F19", ThemeFonts::F19, ThemeTypefaces::T2, 12.0f, 0.017f },
        { "F20", ThemeFonts::F20, ThemeTypefaces::T5, 8.0f, 0.025f },
        { "F21", ThemeFonts::F21, ThemeTypefaces::T8, 20.0f, 0.02f },
        { "F22", ThemeFonts::F22, ThemeTypefaces::T2, 16.0f, 0.0f },
    };

    // Returns the outline of the first glyph of the text only; later characters are ignored. The
    // path is empty when the text yields no glyph, and also when the glyph has nothing to draw, so
    // callers test isEmpty() to catch both.
    juce::Path outlineOf (juce::Typeface& typeface, const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // The offsets go unused here, but the call fills both arrays.
        typeface.getGlyphPositions (text, glyphs, offsets);

        juce::Path path;
        if (! glyphs.isEmpty())
            typeface.getOutlineForGlyph (glyphs.getFirst(), path);
        return path;
    }
}

TEST (ThemeTypefaces, EveryTypefaceExistsWithItsFamilyAndStyle)
{
    for (const auto& c : typefaceCases)
    {
        SCOPED_TRACE (c.name);
        const juce::Typeface::Ptr typeface = c.typeface;
        // An ASSERT, because the lines below dereference the pointer. A null typeface therefore
        // ends the whole test and the remaining rows are not checked.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        EXPECT_EQ (c.typeface->getName(), c.family) << "reached through the constant";
        // Typeface metrics are proportions of a font height of 1, so this asks for more than half
        // of the height above the baseline.
        EXPECT_GT (typeface->getAscent(), 0.5f);
        EXPECT_FALSE (outlineOf (*typeface, "A").isEmpty());
    }
}

TEST (ThemeTypefaces, TheSymbolTypefaceDrawsTheSharpAndFlatSigns)
{
    // U+266F is the sharp sign and U+266D the flat sign.
    for (auto sign : { (juce::juce_wchar) 0x266f, (juce::juce_wchar) 0x266d })
    {
        const auto text = juce::String::charToString (sign);
        const auto outline = outlineOf (*ThemeTypefaces::T7.get(), text);
        EXPECT_FALSE (outline.isEmpty()) << "U+" << juce::String::toHexString ((int) sign);
        // Measured at a height of 1, so the sign must advance by more than a tenth of the height.
        EXPECT_GT (ThemeTypefaces::T7->getStringWidth (text), 0.1f);
    }
}

TEST (ThemeTypefaces, TypefacesAreMadeOncePerLibrary)
{
    // Every read gives the same objects; a font copy shares the one typeface object.
    EXPECT_EQ (&ThemeTypefaces::T1.get(), &ThemeTypefaces::T1.get());
    EXPECT_EQ (&ThemeFonts::F0.get(), &ThemeFonts::F0.get());

    const juce::Font copy = ThemeFonts::F0;
    // The first get() gives the constant's counted pointer, the second the raw object behind it.
    EXPECT_EQ (copy.getTypefacePtr().get(), ThemeTypefaces::T1.get().get());
    EXPECT_EQ (ThemeFonts::F0->getTypefacePtr().get(), ThemeTypefaces::T1.get().get());
}

TEST (ThemeTypefaces, ReportedNamesDoNotChangeHowATypefaceDraws)
{
    // Built straight from the embedded data, without the theme's constants, to give an unwrapped
    // typeface to compare with.
    const auto original =
        juce::Typeface::createSystemTypefaceFor (ThemeResources::R22, (size_t) ThemeResources::R22Size);
    ASSERT_NE (original, nullptr);

    // The style is one that the font data would not report by itself, so a match proves that the
    // name comes from the wrapper.
    juce::Typeface::Ptr renamed (new QRVNamedTypeface (original, "Inter", "Semi Bold Renamed"));
    EXPECT_EQ (renamed->getName(), "Inter");
    EXPECT_EQ (renamed->getStyle(), "Semi Bold Renamed");

    EXPECT_FLOAT_EQ (renamed->getAscent(), original->getAscent());
    EXPECT_FLOAT_EQ (renamed->getDescent(), original->getDescent());
    EXPECT_FLOAT_EQ (renamed->getHeightToPointsFactor(), original->getHeightToPointsFactor());
    // Mixes letters, a space, digits and a symbol so that more than one kind of glyph is measured.
    EXPECT_FLOAT_EQ (renamed->getStringWidth ("Depth 42%"), original->getStringWidth ("Depth 42%"));
    // The paths are compared in their text form, which covers every point of the outline.
    EXPECT_EQ (outlineOf (*renamed, "g").toString(), outlineOf (*original, "g").toString());

    // A font made from it reports the new names and measures like the original.
    const auto font = QRVFontOptions (renamed).withPointHeight (12.0f).toFont();
    EXPECT_EQ (font.getTypefaceName(), "Inter");
    EXPECT_EQ (font.getTypefaceStyle(), "Semi Bold Renamed");
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("TONE"),
                     QRVFontOptions (original).withPointHeight (12.0f).toFont().getStringWidthFloat ("TONE"));
}

TEST (ThemeTypefaces, UnreadableFontDataGivesNoTypeface)
{
    // The size passed below is sizeof, so the closing zero byte is part of the data.
    const char garbage[] = "this is not a font file, just some text of no use to a font engine";
    EXPECT_EQ (ThemeTypefaces::createFromFontData (garbage, sizeof (garbage), "Inter", "Regular"), nullptr);
    EXPECT_EQ (ThemeTypefaces::createFromFontData (nullptr, 0, "Inter", "Regular"), nullptr);

    // A font file cut short: its tables reach past the end of the data.
    EXPECT_EQ (ThemeTypefaces::createFromFontData (ThemeResources::R20,
                                                   (size_t) ThemeResources::R20Size / 2,
                                                   "Inter",
                                                   "Regular"),
               nullptr);

    // A header that claims a font file but whose table directory is missing.
    const char headerOnly[] = "\x00\x01\x00\x00\x00\x10\x01\x00\x00\x04\x00\x00";
    // The data holds zero bytes, so its length must come from sizeof and not from a string
    // function; subtracting 1 drops the terminator and leaves 12 bytes.
    EXPECT_EQ (ThemeTypefaces::createFromFontData (headerOnly, sizeof (headerOnly) - 1, "Inter", "Regular"), nullptr);

    // The whole file still makes the typeface.
    EXPECT_NE (
        ThemeTypefaces::createFromFontData (ThemeResources::R20, (size_t) ThemeResources::R20Size, "Inter", "Regular"),
        nullptr);
}

TEST (ThemeFonts, EveryFontHasItsTypefaceHeightAndKerning)
{
    for (const auto& c : fontCases)
    {
        SCOPED_TRACE (c.name);
        const juce::Font& font = c.font;
        const juce::Typeface::Ptr& typeface = c.typeface;
        // Pointer equality is stricter than equal names: a second typeface loaded from the same
        // data would fail here.
        EXPECT_EQ (font.getTypefacePtr().get(), typeface.get());
        EXPECT_EQ (font.getTypefaceName(), typeface->getName());
        EXPECT_EQ (font.getTypefaceStyle(), typeface->getStyle());
        // Needs a tolerance because the height passes through the points conversion, while the
        // kerning below is expected back exactly as it was given.
        EXPECT_NEAR (font.getHeightInPoints(), c.pointHeight, 1.0e-4f);
        EXPECT_EQ (font.getExtraKerningFactor(), c.kerning);
        EXPECT_EQ (font.getHorizontalScale(), 1.0f);
        EXPECT_FALSE (font.isUnderlined());
    }
}

TEST (ThemeFonts, LabelFontMetrics)
{
    const juce::Font& f0 = ThemeFonts::F0;
    EXPECT_EQ (f0.getTypefaceName(), "Inter");
    EXPECT_EQ (f0.getTypefaceStyle(), "Medium");
    EXPECT_NEAR (f0.getHeightInPoints(), 10.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (f0.getExtraKerningFactor(), 0.03f);
    // A JUCE font height spans ascent plus descent, so the two must add up to it.
    EXPECT_NEAR (f0.getAscent() + f0.getDescent(), f0.getHeight(), 1.0e-4f);

    // The extra kerning widens a text by its factor times the height for every character.
    const juce::String text ("TARVEX");
    // withExtraKerningFactor returns a changed copy, so the shared F0 keeps its 0.03. "TARVEX" has
    // six characters, so the expected gain is 6 * 0.03 = 0.18 of the height.
    const auto plain = f0.withExtraKerningFactor (0.0f).getStringWidthFloat (text);
    EXPECT_NEAR (f0.getStringWidthFloat (text) - plain, 0.03f * f0.getHeight() * (float) text.length(), 0.01f);

    // Heights scale with the point size: F17 (40 pt) against F4 (14 pt), both Inter Medium.
    EXPECT_NEAR (ThemeFonts::F17->getHeight() / ThemeFonts::F4->getHeight(), 40.0f / 14.0f, 1.0e-4f);
}

TEST (ThemeFonts, FontsWithoutKerningHaveNone)
{
    EXPECT_EQ (ThemeFonts::F13->getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (ThemeFonts::F22->getExtraKerningFactor(), 0.0f);
}

// Height in units and height in points are two ways to set one property, so the later call must
// replace the earlier one whichever order they come in.
TEST (QRVFontOptions, TheLastHeightAskedForWins)
{
    const auto inPoints = QRVFontOptions (ThemeTypefaces::T0).withHeight (30.0f).withPointHeight (12.0f).toFont();
    EXPECT_NEAR (inPoints.getHeightInPoints(), 12.0f, 1.0e-4f);

    const auto inUnits = QRVFontOptions (ThemeTypefaces::T0).withPointHeight (12.0f).withHeight (30.0f).toFont();
    EXPECT_FLOAT_EQ (inUnits.getHeight(), 30.0f);

    // Options without a typeface must still give a font, with the requested height kept.
    const auto noTypeface = QRVFontOptions (nullptr).withHeight (20.0f).toFont();
    EXPECT_FLOAT_EQ (noTypeface.getHeight(), 20.0f);
}
