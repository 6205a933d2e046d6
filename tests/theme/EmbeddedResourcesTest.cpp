/*
 * Checks images, icons and fonts that the program holds in memory as a pointer and a size. One
 * table gives each entry's bytes, size, kind and expected dimensions. The first test runs over the
 * whole table, while the PNG, SVG and font tests walk the same table and skip rows of other kinds.
 * Those three look at the raw header bytes or XML attributes first and then pass the same data to
 * JUCE's own loader. The last groups take single entries by name, for the image cache and for the
 * icon colours.
 */
#include <juce_gui_basics/juce_gui_basics.h>
#include "theme/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Selects which format test takes a row: the two PNG kinds share one test, the two SVG kinds
    // share another, and TrueType has its own. Within a shared test the kind also decides what is
    // expected, such as alpha or no alpha.
    enum class Kind
    {
        PngRgba,    // PNG, 8 bits per channel, red, green, blue and alpha
        PngRgb,     // PNG, 8 bits per channel, no alpha
        SvgSized,   // SVG with width and height (and the matching view box)
        SvgViewBox, // SVG with a view box only
        TrueType    // TrueType font file
    };

    struct ResourceCase
    {
        // Only used to label failures, through SCOPED_TRACE, since a loop over the table would not
        // otherwise say which row failed.
        const char* name;
        const char* data;
        // Counts the payload alone. The zero that must follow it is left out, so data[size] is
        // that zero.
        int size;
        Kind kind;
        // Both are 0 for a font, whose test does not read them.
        int width, height; // pixels, or the view box's width and height
    };

    // An entry is covered by the looping tests only once it has a row here, and a row's kind and
    // dimensions must change together with the resource they describe.
    const ResourceCase resourceCases[] = {
        { "ThemeResources::R0", ThemeResources::R0, ThemeResources::R0Size, Kind::PngRgba, 1000, 1000 },
        { "ThemeResources::R1", ThemeResources::R1, ThemeResources::R1Size, Kind::SvgViewBox, 11, 10 },
        { "ThemeResources::R2", ThemeResources::R2, ThemeResources::R2Size, Kind::SvgViewBox, 11, 8 },
        { "ThemeResources::R3", ThemeResources::R3, ThemeResources::R3Size, Kind::SvgViewBox, 8, 9 },
        { "ThemeResources::R4", ThemeResources::R4, ThemeResources::R4Size, Kind::SvgViewBox, 8, 9 },
        { "ThemeResources::R5", ThemeResources::R5, ThemeResources::R5Size, Kind::SvgSized, 12, 14 },
        { "ThemeResources::R6", ThemeResources::R6, ThemeResources::R6Size, Kind::SvgViewBox, 32, 32 },
        { "ThemeResources::R7", ThemeResources::R7, ThemeResources::R7Size, Kind::SvgSized, 16, 14 },
        { "ThemeResources::R8", ThemeResources::R8, ThemeResources::R8Size, Kind::SvgSized, 107, 22 },
        { "ThemeResources::R9", ThemeResources::R9, ThemeResources::R9Size, Kind::SvgSized, 107, 22 },
        { "ThemeResources::R10", ThemeResources::R10, ThemeResources::R10Size, Kind::SvgSized, 9, 13 },
        { "ThemeResources::R11", ThemeResources::R11, ThemeResources::R11Size, Kind::SvgSized, 17, 10 },
        { "ThemeResources::R12", ThemeResources::R12, ThemeResources::R12Size, Kind::SvgSized, 11, 7 },
        { "ThemeResources::R13", ThemeResources::R13, ThemeResources::R13Size, Kind::SvgSized, 8, 11 },
        { "ThemeResources::R14", ThemeResources::R14, ThemeResources::R14Size, Kind::SvgSized, 8, 11 },
        { "ThemeResources::R15", ThemeResources::R15, ThemeResources::R15Size, Kind::SvgSized, 11, 6 },
        { "ThemeResources::R16", ThemeResources::R16, ThemeResources::R16Size, Kind::SvgSized, 20, 20 },
        { "ThemeResources::R17", ThemeResources::R17, ThemeResources::R17Size, Kind::SvgSized, 20, 20 },
        { "ThemeResources::R18", ThemeResources::R18, ThemeResources::R18Size, Kind::SvgSized, 6, 10 },
        { "ThemeResources::R19", ThemeResources::R19, ThemeResources::R19Size, Kind::SvgSized, 6, 10 },
        { "ThemeResources::R20", ThemeResources::R20, ThemeResources::R20Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R21", ThemeResources::R21, ThemeResources::R21Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R22", ThemeResources::R22, ThemeResources::R22Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R23", ThemeResources::R23, ThemeResources::R23Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R24", ThemeResources::R24, ThemeResources::R24Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R25", ThemeResources::R25, ThemeResources::R25Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R26", ThemeResources::R26, ThemeResources::R26Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R27", ThemeResources::R27, ThemeResources::R27Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R28", ThemeResources::R28, ThemeResources::R28Size, Kind::TrueType, 0, 0 },
        { "ThemeResources::R29", ThemeResources::R29, ThemeResources::R29Size, Kind::SvgSized, 24, 24 },
        { "ThemeResources::R30", ThemeResources::R30, ThemeResources::R30Size, Kind::PngRgba, 3000, 3000 },
        { "ThemeResources::R31", ThemeResources::R31, ThemeResources::R31Size, Kind::SvgSized, 20, 20 },
        { "ThemeResources::R37", ThemeResources::R37, ThemeResources::R37Size, Kind::SvgSized, 210, 33 },
        { "ThemeResources::R38", ThemeResources::R38, ThemeResources::R38Size, Kind::SvgSized, 192, 42 },
        { "EditorResources::E0", EditorResources::E0, EditorResources::E0Size, Kind::PngRgb, 800, 864 },
        { "EditorResources::E1", EditorResources::E1, EditorResources::E1Size, Kind::SvgSized, 82, 20 },
        { "EditorResources::E2", EditorResources::E2, EditorResources::E2Size, Kind::SvgSized, 16, 16 },
        { "EditorResources::E3", EditorResources::E3, EditorResources::E3Size, Kind::SvgSized, 330, 70 },
        { "IconResources::I0", IconResources::I0, IconResources::I0Size, Kind::SvgViewBox, 15, 19 },
        { "IconResources::I1", IconResources::I1, IconResources::I1Size, Kind::SvgSized, 13, 2 },
        { "IconResources::I2", IconResources::I2, IconResources::I2Size, Kind::SvgViewBox, 15, 15 },
        { "IconResources::I3", IconResources::I3, IconResources::I3Size, Kind::SvgSized, 14, 14 },
        { "IconResources::I4", IconResources::I4, IconResources::I4Size, Kind::SvgSized, 14, 14 },
        { "IconResources::I5", IconResources::I5, IconResources::I5Size, Kind::SvgSized, 14, 14 },
        { "IconResources::I6", IconResources::I6, IconResources::I6Size, Kind::SvgSized, 17, 13 },
        { "IconResources::I7", IconResources::I7, IconResources::I7Size, Kind::SvgSized, 17, 13 },
        { "IconResources::I8", IconResources::I8, IconResources::I8Size, Kind::SvgSized, 19, 15 },
        { "IconResources::I9", IconResources::I9, IconResources::I9Size, Kind::SvgSized, 19, 15 },
        { "IconResources::I10", IconResources::I10, IconResources::I10Size, Kind::SvgSized, 14, 14 },
        { "IconResources::I11", IconResources::I11, IconResources::I11Size, Kind::SvgSized, 14, 14 },
        { "IconResources::I12", IconResources::I12, IconResources::I12Size, Kind::SvgSized, 14, 11 },
        { "IconResources::I13", IconResources::I13, IconResources::I13Size, Kind::SvgSized, 14, 12 },
        { "IconResources::I14", IconResources::I14, IconResources::I14Size, Kind::SvgViewBox, 17, 14 },
        { "IconResources::I15", IconResources::I15, IconResources::I15Size, Kind::SvgViewBox, 17, 15 },
        { "IconResources::I16", IconResources::I16, IconResources::I16Size, Kind::SvgViewBox, 17, 13 },
        { "IconResources::I17", IconResources::I17, IconResources::I17Size, Kind::SvgViewBox, 18, 13 },
        { "IconResources::I18", IconResources::I18, IconResources::I18Size, Kind::SvgSized, 18, 12 },
        { "IconResources::I19", IconResources::I19, IconResources::I19Size, Kind::SvgViewBox, 18, 12 },
        { "IconResources::I20", IconResources::I20, IconResources::I20Size, Kind::SvgSized, 330, 70 },
        { "IconResources::I21", IconResources::I21, IconResources::I21Size, Kind::SvgSized, 48, 45 },
        { "IconResources::I22", IconResources::I22, IconResources::I22Size, Kind::SvgSized, 38, 45 },
        { "IconResources::I23", IconResources::I23, IconResources::I23Size, Kind::SvgSized, 330, 70 },
        { "ExtraIconResources::X0", ExtraIconResources::X0, ExtraIconResources::X0Size, Kind::SvgSized, 8, 9 },
        { "ExtraIconResources::X1", ExtraIconResources::X1, ExtraIconResources::X1Size, Kind::SvgSized, 10, 10 },
    };

    // PNG headers and TrueType files store numbers with the highest byte first, whatever the
    // machine's own order. A width of 1000 is stored as 00 00 03 e8 and comes back as 1000. Four
    // bytes are read from p with no length check, so the caller must know that they are there.
    juce::uint32 readBigEndian32 (const char* p) { return juce::ByteOrder::bigEndianInt (p); }
}

// Runs for every kind of entry. The null check is an ASSERT because the reads after it go through
// the pointer; it ends the whole test, while a failed EXPECT lets the remaining rows be checked.
TEST (EmbeddedResources, EveryEntryIsAlignedAndZeroTerminated)
{
    for (const auto& r : resourceCases)
    {
        SCOPED_TRACE (r.name);
        ASSERT_NE (r.data, nullptr);
        EXPECT_GT (r.size, 0);
        // The low four bits of the address must be zero. A plain char array is only guaranteed an
        // alignment of 1, so this depends on the arrays being given the alignment explicitly.
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (r.data) % 16, 0u);
        EXPECT_EQ (r.data[r.size], 0) << "the byte after the data must be a zero that the size leaves out";
    }
}

// Compares each PNG twice with its row: once by reading the header bytes in place, once by
// decoding the picture. The decoder alone would not show the stored bit depth or the interlacing.
TEST (EmbeddedResources, PngEntriesDecodeToTheirSizeAndChannels)
{
    for (const auto& r : resourceCases)
    {
        if (r.kind != Kind::PngRgba && r.kind != Kind::PngRgb)
            continue;

        SCOPED_TRACE (r.name);
        // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for its length, 4 for its
        // type, 13 of data and 4 of checksum. With that many present, the fixed offsets below, up
        // to 28, stay inside the data.
        ASSERT_GE (r.size, 33);
        ASSERT_EQ (std::memcmp (r.data, "\x89PNG\r\n\x1a\n", 8), 0);
        // The IHDR data starts at 8 + 4 + 4 = 16 with the width, so the height is at 20, the bit
        // depth at 24, the colour type at 25 and the interlace method at 28.
        EXPECT_EQ (readBigEndian32 (r.data + 16), (juce::uint32) r.width);
        EXPECT_EQ (readBigEndian32 (r.data + 20), (juce::uint32) r.height);
        EXPECT_EQ (r.data[24], 8) << "bit depth";
        // In the PNG format, colour type 6 is red, green and blue with alpha, and 2 is the same
        // without alpha. A palette or greyscale file fails here even if it decodes to the right
        // picture.
        EXPECT_EQ (r.data[25], r.kind == Kind::PngRgba ? 6 : 2) << "colour type";
        EXPECT_EQ (r.data[28], 0) << "interlace";

        juce::PNGImageFormat png;
        // The false keeps the stream from copying the bytes; it reads the resource where it lies,
        // so the resource must outlive the stream.
        juce::MemoryInputStream in (r.data, (size_t) r.size, false);
        const auto image = png.decodeImage (in);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        EXPECT_EQ (image.hasAlphaChannel(), r.kind == Kind::PngRgba);
    }
}

// Takes the one PngRgb entry of the table through the cache instead of the decoder, and expects
// the same 800 by 864 picture without alpha.
TEST (EmbeddedResources, ProductViewImageLoadsThroughTheImageCache)
{
    const auto image = juce::ImageCache::getFromMemory (EditorResources::E0, EditorResources::E0Size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 800);
    EXPECT_EQ (image.getHeight(), 864);
    // An RGB image has no alpha of its own, which is why the pixel below is expected with ff in
    // its top byte.
    EXPECT_EQ (image.getFormat(), juce::Image::RGB);

    // The pad's area carries the pad's own colour, so the animation's resting dots vanish in it.
    EXPECT_EQ (image.getPixelAt (400, 460).getARGB(), 0xff272c33u);
}

TEST (EmbeddedResources, SvgEntriesAreWholeDocumentsWithTheirViewBox)
{
    for (const auto& r : resourceCases)
    {
        if (r.kind != Kind::SvgSized && r.kind != Kind::SvgViewBox)
            continue;

        SCOPED_TRACE (r.name);
        // strlen stops at the first zero, so the two agree only when no zero lies inside the text
        // and one follows directly after it.
        EXPECT_EQ ((int) std::strlen (r.data), r.size) << "an SVG entry is also a zero-terminated string";

        const auto text = juce::String::fromUTF8 (r.data, r.size);
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));

        // Splits at single spaces only, with no quote characters. "0 0 107 22" gives four tokens;
        // a view box written with commas would not, and would stop at the count check before any
        // token is read.
        const auto viewBox = juce::StringArray::fromTokens (xml->getStringAttribute ("viewBox"), " ", "");
        ASSERT_EQ (viewBox.size(), 4);
        EXPECT_EQ (viewBox[0].getIntValue(), 0);
        EXPECT_EQ (viewBox[1].getIntValue(), 0);
        EXPECT_EQ (viewBox[2].getIntValue(), r.width);
        EXPECT_EQ (viewBox[3].getIntValue(), r.height);

        if (r.kind == Kind::SvgSized)
        {
            // Compared as text, so the attribute must be the bare number: "107" matches and
            // "107px" does not.
            EXPECT_EQ (xml->getStringAttribute ("width"), juce::String (r.width));
            EXPECT_EQ (xml->getStringAttribute ("height"), juce::String (r.height));
        }
        else
        {
            // With neither attribute the view box is the only source of the size; an icon that
            // gains one of them belongs under SvgSized.
            EXPECT_FALSE (xml->hasAttribute ("width"));
            EXPECT_FALSE (xml->hasAttribute ("height"));
        }

        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_FALSE (bounds.isEmpty()) << "the icon draws something";
        // The canvas is widened by one unit on each side, so strokes may reach slightly over the
        // edge. For a 24 by 24 icon the drawing must lie between -1 and 25 on both axes.
        EXPECT_TRUE (
            juce::Rectangle<float> (-1.0f, -1.0f, (float) r.width + 2.0f, (float) r.height + 2.0f).contains (bounds))
            << "the drawing stays on its canvas: " << bounds.toString();
    }
}

// Loads each font from memory and expects a typeface with a name; the width and height of these
// rows play no part.
TEST (EmbeddedResources, FontEntriesAreTrueTypeFilesThatLoad)
{
    for (const auto& r : resourceCases)
    {
        if (r.kind != Kind::TrueType)
            continue;

        SCOPED_TRACE (r.name);
        // Font files with CFF outlines begin with the letters OTTO instead, so they fail here even
        // where the system could load them.
        EXPECT_EQ (readBigEndian32 (r.data), 0x00010000u) << "sfnt version of a TrueType file";
        const auto typeface = juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().isNotEmpty());
    }
}

TEST (EmbeddedResources, IconColoursSitWhereRecolouringFindsThem)
{
    // Icon recolouring rewrites the fill and stroke attributes of the root's children and
    // grandchildren; the logo and the settings icon are drawn in white and ffe4e4eb.
    for (auto [data, size] : { std::pair { EditorResources::E1, EditorResources::E1Size },
                               std::pair { EditorResources::E2, EditorResources::E2Size } })
    {
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr);

        // Collects each distinct fill of the root's direct children; fills set deeper in the tree
        // or on the root itself are not gathered.
        juce::StringArray fills;
        for (auto* child : xml->getChildIterator())
            if (child->hasAttribute ("fill"))
                fills.addIfNotAlreadyThere (child->getStringAttribute ("fill"));

        // Sorting makes the result independent of the order in the file. '#' sorts before letters,
        // so the grey comes first.
        fills.sort (true);
        // Each of the two icons must use both colours and no third one. The spelling counts too:
        // "#e4e4eb" in small letters would fail.
        EXPECT_EQ (fills.joinIntoString (","), "#E4E4EB,white");
    }
}
