#include <gtest/gtest.h>

#include "constants/SymbolGlyphs.h"
#include "gui/controls/QRVLabelText.h"

namespace
{
    struct AccidentalCase
    {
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

INSTANTIATE_TEST_SUITE_P (Signs, NormaliseAccidentalsTest, ::testing::Values (AccidentalCase { "Sharp", "F" + SymbolGlyphs::sharp, "F#" }, AccidentalCase { "Flat", "E" + SymbolGlyphs::flat + "3", "Eb3" }, AccidentalCase { "DoubleSharp", "C" + SymbolGlyphs::doubleSharp, "C##" }, AccidentalCase { "DoubleFlat", "B" + SymbolGlyphs::doubleFlat, "Bbb" }, AccidentalCase { "Mixed", SymbolGlyphs::sharp + SymbolGlyphs::flat + SymbolGlyphs::doubleFlat + SymbolGlyphs::doubleSharp, "#bbb##" }, AccidentalCase { "PlainText", "Mix 50 %", "Mix 50 %" }, AccidentalCase { "OtherSymbols", SymbolGlyphs::degree + SymbolGlyphs::bullet, SymbolGlyphs::degree + SymbolGlyphs::bullet }, AccidentalCase { "Empty", "", "" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_P (ApplyTextCaseTest, WritesTheTextInItsCase)
{
    const auto& c = GetParam();
    EXPECT_EQ (applyTextCase (c.text, c.textCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, ApplyTextCaseTest, ::testing::Values (TextCaseCase { "Unchanged", "mIxEd Text", QRVTextCase::unchanged, "mIxEd Text" }, TextCaseCase { "Lower", "Mixed TEXT", QRVTextCase::lower, "mixed text" }, TextCaseCase { "Upper", "mixed text", QRVTextCase::upper, "MIXED TEXT" }, TextCaseCase { "TitleAfterPunctuation", "hello-world again", QRVTextCase::title, "Hello-World Again" }, TextCaseCase { "TitleDigitStartsWord", "2nd take", QRVTextCase::title, "2nd Take" }, TextCaseCase { "TitleLowersTheRest", "LFO TO MW", QRVTextCase::title, "Lfo To Mw" }, TextCaseCase { "TitleRunsOfSpaces", "  two  spaces\tand tab", QRVTextCase::title, "  Two  Spaces\tAnd Tab" }, TextCaseCase { "TitleNonAsciiStaysSmall", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 long"), QRVTextCase::title, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 Long") }, TextCaseCase { "FixedWords", "lfo to mw", QRVTextCase::titleKeepingFixedWords, "LFO To MW" }, TextCaseCase { "FixedWordsMixed", "adsr amount in khz", QRVTextCase::titleKeepingFixedWords, "ADSR Amount In kHz" }, TextCaseCase { "FixedWordsInBrackets", "(khz)", QRVTextCase::titleKeepingFixedWords, "(Khz)" }, TextCaseCase { "FixedWordsKeepSpaces", "db  gain", QRVTextCase::titleKeepingFixedWords, "dB  Gain" }, TextCaseCase { "FixedWordsEmpty", "", QRVTextCase::titleKeepingFixedWords, "" }, TextCaseCase { "UnknownCase", "some Text", static_cast<QRVTextCase> (9), "some Text" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
