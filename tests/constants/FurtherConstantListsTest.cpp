/*
 * Compares constant name lists, character sets, menu texts, axis ticks and a sine table with
 * values that are written out or recomputed here. The name lists run through one table of cases,
 * with listOf turning literals into the expected list. Tick lists are checked against literals and
 * again by rule: ascending order, and labels rebuilt from their frequencies. Order matters
 * throughout, because a lookup by index would return a different entry after a swap.
 */
#include <gtest/gtest.h>

#include "constants/CharacterSets.h"
#include "constants/ClipModeNames.h"
#include "constants/DirectionNames.h"
#include "constants/DisplayGrids.h"
#include "constants/HarmonicModeNames.h"
#include "constants/NoteNames.h"
#include "constants/PatternNames.h"
#include "constants/SymbolGlyphs.h"
#include "constants/TagMenuTexts.h"
#include "constants/WaveformNames.h"
#include "constants/WavetableShapeNames.h"

#include <cmath>

namespace
{
    // Decodes each literal as UTF-8, which the arrow bytes need: JUCE's plain const char*
    // constructor is meant for ASCII, so the three bytes of an arrow have to pass through fromUTF8
    // to become one character.
    juce::StringArray listOf (std::initializer_list<const char*> texts)
    {
        juce::StringArray list;

        for (auto* text : texts)
            list.add (juce::String::fromUTF8 (text));

        return list;
    }
}

TEST (FurtherConstantLists, OptionNameListsHoldTheirTextsInOrder)
{
    struct Case
    {
        const char* family;
        // Refers to the constant under test without copying it, while expected is held by value
        // because listOf returns a temporary.
        const juce::StringArray& list;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { "DirectionNames", DirectionNames, listOf ({ "\xe2\x86\x92", "\xe2\x86\x90", "Random" }) },
        { "PatternNames", PatternNames, listOf ({ "Even", "Trigger", "Random", "Waves", "Strike" }) },
        { "WaveformNames",
          WaveformNames,
          listOf ({ "Smooth",
                    "Soft Saw",
                    "Soft Square",
                    "Soft Multi",
                    "Stacked Saw",
                    "Stacked Square",
                    "Stacked Multi" }) },
        { "HarmonicModeNames", HarmonicModeNames, listOf ({ "Tilt", "Flat", "Even", "Odd", "Mix" }) },
        { "ClipModeNames", ClipModeNames, listOf ({ "OFF", "GLUE CLIP", "HARD CLIP", "SOFT CLIP", "SINE FOLD" }) },
        { "SharpNoteNames",
          SharpNoteNames,
          listOf ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }) },
        { "FlatNoteNames",
          FlatNoteNames,
          listOf ({ "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" }) },
        { "WavetableShapeNames",
          WavetableShapeNames,
          listOf ({ "SINE",
                    "SAW",
                    "SQUARE",
                    "RAMP SQUARE",
                    "TRIANGLE",
                    "PULSE WIDTH",
                    "PULSE CUT",
                    "PULSE STACK",
                    "SAW STACK",
                    "SAW TRIANGLE SQUARE",
                    "SAW SQUARE SINE",
                    "SAW SINE SQUARE",
                    "SAW PULSE",
                    "BASIC JUMBLE",
                    "POWER SINE",
                    "POWER TRIANGLE",
                    "ASYMMETRIC POWER SINE",
                    "POWER SINE DRIFT",
                    "ROTO SINE",
                    "SKEW SINE",
                    "DUAL SKEW SINE",
                    "LAYERED SAW",
                    "LAYERED SQUARE",
                    "SERIES SINE",
                    "SERIES SINC",
                    "SERIES SAW",
                    "SERIES SQUARE",
                    "SERIES TRIANGLE",
                    "ASYMMETRIC SINE SERIES",
                    "FORMANT SCAN",
                    "FORMANT IMPULSE",
                    "SOFT CLIP SINE",
                    "SOFT CLIP SAW",
                    "FOLDED SINE",
                    "HALF WAVE SINE",
                    "SINE PINCH",
                    "SINC PINCH",
                    "HYPER SAW",
                    "HYPER SQUARE",
                    "HYPER PULSE",
                    "CHAIN SAW",
                    "CHAIN SQUARE" }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        // StringArray equality covers size, order and letter case, so an added, missing, swapped
        // or recapitalised entry fails. The trace names the family, since all rows share this one
        // check.
        EXPECT_EQ (c.list, c.expected);
    }

    EXPECT_EQ (WavetableShapeNames.size(), 42);
    // Pins two positions deep in the long list, so an entry inserted ahead of them shows up as a
    // shift even if the expected list was edited to match.
    EXPECT_EQ (WavetableShapeNames[13], "BASIC JUMBLE");
    EXPECT_EQ (WavetableShapeNames[28], "ASYMMETRIC SINE SERIES");

    // The note lists agree on the white keys.
    for (int i : { 0, 2, 4, 5, 7, 9, 11 })
        EXPECT_EQ (SharpNoteNames[i], FlatNoteNames[i]) << i;
}

TEST (FurtherConstantLists, DirectionArrowsAreTheSharedGlyphs)
{
    EXPECT_EQ (DirectionNames[0], SymbolGlyphs::rightArrow);
    EXPECT_EQ (DirectionNames[1], SymbolGlyphs::leftArrow);

    for (int i : { 0, 1 })
    {
        EXPECT_EQ (DirectionNames[i].length(), 1);
        // One character but three bytes: U+2192 is encoded as e2 86 92. Bytes read as separate
        // characters would give a length of 3.
        EXPECT_EQ (DirectionNames[i].getNumBytesAsUTF8(), (size_t) 3);
    }
}

TEST (FurtherConstantLists, CharacterSetsAndTagMenuTexts)
{
    EXPECT_EQ (NoteLetterCharacters, "abcdefgABCDEFG");
    EXPECT_EQ (NoteLetterCharacters.length(), 14);
    EXPECT_EQ (DigitCharacters, "1234567890");
    // Zero comes after 9, so a digit's index is not its value: '1' sits at index 0 and '0' at
    // index 9.
    EXPECT_EQ (DigitCharacters.getLastCharacter(), '0');

    EXPECT_EQ (TagMenuTexts::NoTag, "No Tag");
    EXPECT_EQ (TagMenuTexts::AddTag, "Add Tag");
    EXPECT_EQ (TagMenuTexts::Favorites, "Favorites");
    EXPECT_EQ (TagMenuTexts::All, "All");
}

TEST (DisplayGrids, TickListsAndLabels)
{
    using namespace ScaleGridValues;

    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Exact comparison works because these values, 1.5 included, have exact float
    // forms.
    EXPECT_EQ (DecibelTicks6, (juce::Array<float> { -6.0f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 6.0f }));
    EXPECT_EQ (DecibelTicks18, (juce::Array<float> { -18.0f, -12.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 12.0f, 18.0f }));
    EXPECT_EQ (DecibelTicks36, (juce::Array<float> { -36.0f, -24.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 24.0f, 36.0f }));
    EXPECT_EQ (
        FrequencyLabelTicks,
        (juce::Array<float> { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f }));
    EXPECT_EQ (FrequencyLabelTexts, listOf ({ "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" }));

    // 28 is 8 ticks for 20 to 90, 9 for 100 to 900, 9 for 1000 to 9000, and the two closing ticks.
    ASSERT_EQ (FrequencyTicks.size(), 28);
    EXPECT_EQ (FrequencyTicks.getFirst(), 20.0f);
    EXPECT_EQ (FrequencyTicks.getLast(), 20000.0f);

    // Leading digit 2..9 of each decade from 20 Hz to 9 kHz, then 10 kHz and 20 kHz.
    juce::Array<float> expectedFrequencies;

    for (float decade : { 10.0f, 100.0f, 1000.0f })
        for (int digit = decade == 10.0f ? 2 : 1; digit <= 9; ++digit)
            expectedFrequencies.add ((float) digit * decade);

    expectedFrequencies.addArray (juce::Array<float> { 10000.0f, 20000.0f });
    EXPECT_EQ (FrequencyTicks, expectedFrequencies);

    // Strict less-than rejects duplicates as well as wrong order. Looping over pointers avoids
    // copying the lists.
    for (const auto* list : { &DecibelTicks6, &DecibelTicks18, &DecibelTicks36, &FrequencyTicks, &FrequencyLabelTicks })
        for (int i = 1; i < list->size(); ++i)
            EXPECT_LT ((*list)[i - 1], (*list)[i]);

    // Texts and ticks are parallel lists, so index i must mean the same frequency in both. 5000
    // gives 5000 / 1000 = 5 and "5k", while 500 stays "500". The integer division suits whole
    // thousands only.
    for (int i = 0; i < FrequencyLabelTicks.size(); ++i)
    {
        const auto hertz = (int) FrequencyLabelTicks[i];
        EXPECT_EQ (FrequencyLabelTexts[i], hertz >= 1000 ? juce::String (hertz / 1000) + "k" : juce::String (hertz));
    }
}

TEST (DisplayGrids, UnipolarSineTable)
{
    // One cycle spans 2048 steps, scaled from -1..1 to 0..1. Step 512 is a quarter cycle, 1 * 0.5
    // + 0.5 = 1, and step 1536 is three quarters, -1 * 0.5 + 0.5 = 0.
    EXPECT_EQ (UnipolarSineTable[0], 0.5f);
    EXPECT_EQ (UnipolarSineTable[512], 1.0f);
    EXPECT_EQ (UnipolarSineTable[1536], 0.0f);
    EXPECT_FLOAT_EQ (UnipolarSineTable[256], 0.85355341f);
    // Half a cycle does not give exactly 0.5: 6.2831855f lies slightly above two pi, so the sine
    // is about -8.7e-8 instead of zero. The entry may be 0.5 or the next float below it.
    EXPECT_LE (UnipolarSineTable[1024], 0.5f);
    EXPECT_GE (UnipolarSineTable[1024], std::nextafter (0.5f, 0.0f));
    EXPECT_GT (UnipolarSineTable[1], 0.5f);

    for (std::size_t i = 0; i < UnipolarSineTable.size(); ++i)
    {
        ASSERT_GE (UnipolarSineTable[i], 0.0f) << i;
        ASSERT_LE (UnipolarSineTable[i], 1.0f) << i;
        // Must stay in float and in this order of operations, because the comparison below is
        // exact. Computing in double or regrouping the factors can change the last bit.
        const float expected = std::sin ((float) i / 2048.0f * 6.2831855f) * 0.5f + 0.5f;
        ASSERT_EQ (UnipolarSineTable[i], expected) << i;
    }
}
