/*
 * Pins the display texts: symbol glyphs by code point and byte count, words with fixed case, meter
 * names, file extensions and a record of four floats. The glyph tests take strings apart with
 * codePointsOf, so a wrong character shows up as a number even where two glyphs look alike. The
 * other tests compare with literals, and several also read one past the end of a list.
 */
#include <gtest/gtest.h>

#include "constants/FixedCaseWords.h"
#include "constants/FourFloatRecord.h"
#include "constants/MeterIds.h"
#include "constants/OwnFormatExtensions.h"
#include "constants/SymbolGlyphs.h"

#include <vector>

namespace
{
    // The character pointer decodes one whole code point per step, however many bytes it takes:
    // the double sharp fills four bytes but gives one entry, and three spaces give three.
    std::vector<juce::juce_wchar> codePointsOf (const juce::String& text)
    {
        std::vector<juce::juce_wchar> codePoints;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            codePoints.push_back (*p);

        return codePoints;
    }

    struct GlyphCase
    {
        int number;
        const juce::String& glyph;
        std::vector<juce::juce_wchar> codePoints;
        // Follows from the UTF-8 ranges: one byte below 0x80, two up to 0x7ff, three up to 0xffff
        // and four above. So 0xb0 takes 2, 0x2022 takes 3, 0x1d12a takes 4, and three spaces take
        // 3 x 1.
        size_t utf8Bytes;
    };
}

TEST (SymbolGlyphs, EveryGlyphHoldsExactlyItsCodePointsInNumberOrder)
{
    const GlyphCase cases[] = {
        { 0, SymbolGlyphs::bullet, { 0x2022 }, 3 },
        { 1, SymbolGlyphs::threeSpaces, { 0x20, 0x20, 0x20 }, 3 },
        { 2, SymbolGlyphs::emDash, { 0x2014 }, 3 },
        { 3, SymbolGlyphs::sun, { 0x2600 }, 3 },
        { 4, SymbolGlyphs::privateUseGlyph, { 0xe131 }, 3 },
        { 5, SymbolGlyphs::star, { 0x2605 }, 3 },
        { 6, SymbolGlyphs::degree, { 0x00b0 }, 2 },
        { 7, SymbolGlyphs::multiply, { 0x00d7 }, 2 },
        { 8, SymbolGlyphs::leftArrow, { 0x2190 }, 3 },
        { 9, SymbolGlyphs::upArrow, { 0x2191 }, 3 },
        { 10, SymbolGlyphs::rightArrow, { 0x2192 }, 3 },
        { 11, SymbolGlyphs::downArrow, { 0x2193 }, 3 },
        { 12, SymbolGlyphs::northEastArrow, { 0x2197 }, 3 },
        { 13, SymbolGlyphs::longRightArrow, { 0x27f6 }, 3 },
        { 14, SymbolGlyphs::longLeftArrow, { 0x27f5 }, 3 },
        { 15, SymbolGlyphs::leftRightArrow, { 0x2194 }, 3 },
        { 16, SymbolGlyphs::longLeftRightArrow, { 0x27f7 }, 3 },
        { 17, SymbolGlyphs::upDownArrow, { 0x2195 }, 3 },
        { 18, SymbolGlyphs::sharp, { 0x266f }, 3 },
        { 19, SymbolGlyphs::doubleSharp, { 0x1d12a }, 4 },
        { 20, SymbolGlyphs::flat, { 0x266d }, 3 },
        { 21, SymbolGlyphs::doubleFlat, { 0x1d12b }, 4 },
    };

    // Guards the subscripts in the loop; numbers 0 to 21 are the valid ones.
    ASSERT_EQ (SymbolGlyphs::byNumber.size(), 22);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        EXPECT_EQ (codePointsOf (c.glyph), c.codePoints);
        EXPECT_EQ (c.glyph.getNumBytesAsUTF8(), c.utf8Bytes);
        // Ties the number to the named constant, so swapping two entries of byNumber fails even
        // though both glyphs are correct.
        EXPECT_EQ (SymbolGlyphs::byNumber[c.number], c.glyph);
    }

    EXPECT_EQ (SymbolGlyphs::byNumber[22], juce::String());
}

TEST (SymbolGlyphs, NonBmpAccidentalsAreOneCodePointEach)
{
    for (const auto* glyph : { &SymbolGlyphs::doubleSharp, &SymbolGlyphs::doubleFlat })
    {
        // JUCE counts code points here. A count of UTF-16 units would give 2, as characters above
        // 0xffff need a surrogate pair.
        EXPECT_EQ (glyph->length(), 1);
        EXPECT_EQ (glyph->toUTF32().length(), 1u);
        EXPECT_EQ (glyph->getNumBytesAsUTF8(), 4u);
    }

    EXPECT_EQ (SymbolGlyphs::doubleSharp.toUTF32()[0], (juce::juce_wchar) 0x1d12a);
    EXPECT_EQ (SymbolGlyphs::doubleFlat.toUTF32()[0], (juce::juce_wchar) 0x1d12b);
}

TEST (FixedCaseWords, HoldsTheTwentySixWordsInOrderWithThreeMixedCase)
{
    ASSERT_EQ (FixedCaseWords.size(), 26);

    // Samples both ends and a few places between, so an inserted or dropped word shifts a later
    // entry and is noticed. Index 26 is one past the end and gives an empty string.
    const std::pair<int, const char*> edges[] = { { 0, "dB" },   { 1, "Hz" },    { 2, "kHz" },  { 3, "ADSR" },
                                                  { 18, "MP3" }, { 20, "MIDI" }, { 25, "PWM" }, { 26, "" } };

    for (const auto& [index, word] : edges)
        EXPECT_EQ (FixedCaseWords[index], juce::String (word)) << index;

    // Counts the words that upper-casing would change. "dB", "Hz" and "kHz" already make three, so
    // the other 23 must be fully upper case.
    int mixedCase = 0;

    for (const auto& word : FixedCaseWords)
        if (word != word.toUpperCase())
            ++mixedCase;

    EXPECT_EQ (mixedCase, 3);
}

TEST (MeterIds, AreThePlainTextsOfTheFourLevelReadings)
{
    const std::pair<const juce::String&, const char*> cases[] = {
        { MeterIds::INPUT_AMP_LEFT, "INPUT_AMP_LEFT" },
        { MeterIds::INPUT_AMP_RIGHT, "INPUT_AMP_RIGHT" },
        { MeterIds::OUTPUT_AMP_LEFT, "OUTPUT_AMP_LEFT" },
        { MeterIds::OUTPUT_AMP_RIGHT, "OUTPUT_AMP_RIGHT" },
    };

    std::map<juce::String, float> readings;

    for (const auto& [member, text] : cases)
    {
        EXPECT_EQ (member, juce::String (text));
        readings[member] = 0.5f;
    }

    // A key made elsewhere from the same text finds the reading written with the member.
    EXPECT_EQ (readings.count (juce::String ("OUTPUT_AMP_LEFT")), 1u);
    // Four entries after four writes mean that no two names share a text; a duplicate would have
    // overwritten a reading.
    EXPECT_EQ (readings.size(), 4u);
}

TEST (OwnFormatExtensions, KeepTheirLeadingDotsAndSplitMp3FromWav)
{
    EXPECT_EQ (OwnFormatExtensions::OwnMp3Extensions, juce::StringArray ({ ".cv_mp3" }));
    EXPECT_EQ (OwnFormatExtensions::OwnWavExtensions, juce::StringArray ({ ".cv_wav", ".cv_table" }));
    // Index 2 lies just past the two entries, so the empty string confirms that the list ends
    // there.
    EXPECT_EQ (OwnFormatExtensions::OwnWavExtensions[2], juce::String());
}

TEST (FourFloatRecord, HoldsItsFourValuesInOrder)
{
    // Exact comparison works because whole numbers of this size are held in a float without
    // rounding.
    EXPECT_EQ (FourFloatRecord, (std::array<float, 4> { 13.0f, 10.0f, 102.0f, 16.0f }));
}
