/*
 * Runs two text functions over tables of cases: one writes accidental signs as typeable
 * characters, the other puts a text in a chosen letter case. Each table is an array of structs
 * handed to a parameterised test, whose single body compares the result with the expected text. A
 * new case needs only a new row.
 */
#include <gtest/gtest.h>

#include "constants/SymbolGlyphs.h"
#include "gui/controls/QRVLabelText.h"

namespace
{
    struct AccidentalCase
    {
        // Becomes the last part of the test's name, so it has to be unique in its table and hold
        // only letters, digits and underscores.
        const char* name;
        juce::String text;
        juce::String expected;
    };

    class NormaliseAccidentalsTest : public ::testing::TestWithParam<AccidentalCase>
    {};

    struct TextCaseCase
    {
        const char* name;
        juce::String text;
        QRVTextCase textCase;
        juce::String expected;
    };

    class ApplyTextCaseTest : public ::testing::TestWithParam<TextCaseCase>
    {};
}

TEST_P (NormaliseAccidentalsTest, ReplacesEachSignByTypeableCharacters)
{
    EXPECT_EQ (normaliseAccidentals (GetParam().text), GetParam().expected);
}

// Single signs become one character and double signs two, so "Mixed" gives # + b + bb + ## =
// "#bbb##". Symbols that are no accidentals pass through.
const AccidentalCase accidentalCases[] {
    { "Sharp", "F" + SymbolGlyphs::sharp, "F#" },
    { "Flat", "E" + SymbolGlyphs::flat + "3", "Eb3" },
    { "DoubleSharp", "C" + SymbolGlyphs::doubleSharp, "C##" },
    { "DoubleFlat", "B" + SymbolGlyphs::doubleFlat, "Bbb" },
    { "Mixed",
      SymbolGlyphs::sharp + SymbolGlyphs::flat + SymbolGlyphs::doubleFlat + SymbolGlyphs::doubleSharp,
      "#bbb##" },
    { "PlainText", "Mix 50 %", "Mix 50 %" },
    { "OtherSymbols", SymbolGlyphs::degree + SymbolGlyphs::bullet, SymbolGlyphs::degree + SymbolGlyphs::bullet },
    { "Empty", "", "" },
};

INSTANTIATE_TEST_SUITE_P (Signs,
                          NormaliseAccidentalsTest,
                          ::testing::ValuesIn (accidentalCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_P (ApplyTextCaseTest, WritesTheTextInItsCase)
{
    const auto& c = GetParam();
    EXPECT_EQ (applyTextCase (c.text, c.textCase), c.expected);
}

// In title case a digit counts as the start of a word, so the n of "2nd" stays small, and so does
// the t after a leading non-ASCII letter. Fixed words are matched whole: "khz" becomes "kHz", but
// "(khz)" includes its bracket, misses the match and gets plain title case. A value outside the
// enum leaves the text as it is.
const TextCaseCase textCaseCases[] {
    { "Unchanged", "mIxEd Text", QRVTextCase::unchanged, "mIxEd Text" },
    { "Lower", "Mixed TEXT", QRVTextCase::lower, "mixed text" },
    { "Upper", "mixed text", QRVTextCase::upper, "MIXED TEXT" },
    { "TitleAfterPunctuation", "hello-world again", QRVTextCase::title, "Hello-World Again" },
    { "TitleDigitStartsWord", "2nd take", QRVTextCase::title, "2nd Take" },
    { "TitleLowersTheRest", "LFO TO MW", QRVTextCase::title, "Lfo To Mw" },
    { "TitleRunsOfSpaces", "  two  spaces\tand tab", QRVTextCase::title, "  Two  Spaces\tAnd Tab" },
    { "TitleNonAsciiStaysSmall",
      juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 long"),
      QRVTextCase::title,
      juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 Long") },
    { "FixedWords", "lfo to mw", QRVTextCase::titleKeepingFixedWords, "LFO To MW" },
    { "FixedWordsMixed", "adsr amount in khz", QRVTextCase::titleKeepingFixedWords, "ADSR Amount In kHz" },
    { "FixedWordsInBrackets", "(khz)", QRVTextCase::titleKeepingFixedWords, "(Khz)" },
    { "FixedWordsKeepSpaces", "db  gain", QRVTextCase::titleKeepingFixedWords, "dB  Gain" },
    { "FixedWordsEmpty", "", QRVTextCase::titleKeepingFixedWords, "" },
    { "UnknownCase", "some Text", static_cast<QRVTextCase> (9), "some Text" },
};

INSTANTIATE_TEST_SUITE_P (Cases, ApplyTextCaseTest, ::testing::ValuesIn (textCaseCases), [] (const auto& testInfo) {
    return std::string (testInfo.param.name);
});
