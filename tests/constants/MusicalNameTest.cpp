/*
 * Pins the texts, sizes and positions of musical name lists, the identifiers for value styles, the
 * note name patterns and the scale masks. Much of it checks relations between lists as well as
 * literals: inverted lists against reversed ones, bipolar lists against their one-sided sources,
 * and pitch class sets against a short spelling code per black key. Size checks use ASSERT where
 * later lines index into the list, so a wrong size stops the test before misleading follow-up
 * failures.
 */
#include <gtest/gtest.h>

#include "constants/ChordVoicingNames.h"
#include "constants/LoopModeNames.h"
#include "constants/NoteNamePatterns.h"
#include "constants/PitchClassNameSets.h"
#include "constants/ScaleMasks.h"
#include "constants/SpeedRatioNames.h"
#include "constants/TempoSyncNames.h"
#include "constants/ValueStyleIds.h"

#include <numeric>

TEST (ValueStyleIds, FourteenIdentifiersNamedByTheirTextAndEqualToRuntimeCopies)
{
    // The pairs hold references, so the checks run on the identifiers themselves and not on
    // copies.
    const std::pair<const juce::Identifier&, const char*> styles[] = {
        { ValueStyleIds::NoteToMS, "NoteToMS" },
        { ValueStyleIds::Hz, "Hz" },
        { ValueStyleIds::Time, "Time" },
        { ValueStyleIds::TimeInverted, "TimeInverted" },
        { ValueStyleIds::NoteNameToMidiNote, "NoteNameToMidiNote" },
        { ValueStyleIds::SyncRate, "SyncRate" },
        { ValueStyleIds::SyncRateZeroStart, "SyncRateZeroStart" },
        { ValueStyleIds::SyncRateWhole, "SyncRateWhole" },
        { ValueStyleIds::SyncRateTriplet, "SyncRateTriplet" },
        { ValueStyleIds::SyncRateDotted, "SyncRateDotted" },
        { ValueStyleIds::SyncRateInverted, "SyncRateInverted" },
        { ValueStyleIds::SyncRateWholeInverted, "SyncRateWholeInverted" },
        { ValueStyleIds::SyncRateTripletInverted, "SyncRateTripletInverted" },
        { ValueStyleIds::SyncRateDottedInverted, "SyncRateDottedInverted" },
    };

    // Collects the texts to catch duplicates: if two identifiers shared one text, the set would
    // end with 13 entries instead of 14.
    std::set<juce::String> distinct;

    for (const auto& [id, text] : styles)
    {
        EXPECT_EQ (id.toString(), juce::String (text));
        EXPECT_TRUE (id == juce::Identifier (juce::String (text))); // pooled: identity comparison holds
        distinct.insert (id.toString());
    }

    EXPECT_EQ (distinct.size(), 14u);
}

TEST (TempoSyncNames, ListSizesAndEdges)
{
    using namespace TempoSyncNames;

    struct Case
    {
        const juce::StringArray& list;
        int size;
        const char* first;
        const char* last;
    };

    // clang-format off
    const Case cases[] = {
        { SyncRateNames, 31, "1/128", "32 Bar" },
        { SyncRateInvertedNames, 31, "32 Bar", "1/128" },
        { SyncRateWholeNames, 16, "1/128", "32 Bar" },
        { SyncRateWholeInvertedNames, 16, "32 Bar", "1/128" },
        { SyncRateTripletNames, 8, "1/128 T", "1 Bar T" },
        { SyncRateTripletInvertedNames, 8, "1 Bar T", "1/128 T" },
        { SyncRateDottedNames, 8, "1/128 D", "1 Bar D" },
        { SyncRateDottedInvertedNames, 8, "1 Bar D", "1/128 D" },
        { SyncRateBipolarNames, 57, "-1/128", "1/128" },
        { SyncTimeBipolarNames, 63, "-32 Bar", "32 Bar" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.first);
        ASSERT_EQ (c.list.size(), c.size);
        EXPECT_EQ (c.list[0], juce::String (c.first));
        EXPECT_EQ (c.list[c.size - 1], juce::String (c.last));
        EXPECT_EQ (c.list[c.size], juce::String()); // beyond the end: empty, never a failure
        EXPECT_EQ (c.list[-1], juce::String());
    }

    // Spot checks inside the lists, where a swap of two inner entries would leave the size and
    // both ends unchanged.
    EXPECT_EQ (SyncRateNames[15], "1/4");
    EXPECT_EQ (SyncRateNames[22], "1 Bar D");
    EXPECT_EQ (SyncRateWholeNames[9], "3 Bar");
}

TEST (TempoSyncNames, InvertedListsAreTheReversesExceptTwoMixedEntries)
{
    using namespace TempoSyncNames;

    // Takes the list by value, so reversing it leaves the shared constant untouched.
    const auto reversed = [] (juce::StringArray list) {
        std::reverse (list.begin(), list.end());
        return list;
    };

    EXPECT_EQ (SyncRateWholeInvertedNames, reversed (SyncRateWholeNames));
    EXPECT_EQ (SyncRateTripletInvertedNames, reversed (SyncRateTripletNames));
    EXPECT_EQ (SyncRateDottedInvertedNames, reversed (SyncRateDottedNames));

    const auto mixedReversed = reversed (SyncRateNames);

    // Entry i of the inverted list pairs with entry 30 - i of SyncRateNames. Two positions are
    // worded differently: i = 8 pairs with entry 22, "1 Bar D", but reads "1.5 Bar", and i = 11
    // pairs with entry 19, "1 Bar T", but reads "1/1 T". Code that matches by text cannot treat
    // the two lists as interchangeable.
    for (int i = 0; i < 31; ++i)
    {
        if (i == 8)
            EXPECT_EQ (SyncRateInvertedNames[i], "1.5 Bar");
        else if (i == 11)
            EXPECT_EQ (SyncRateInvertedNames[i], "1/1 T");
        else
            EXPECT_EQ (SyncRateInvertedNames[i], mixedReversed[i]) << i;
    }

    // Shows what a plain reversal holds at the two exceptions, so aligning the wording of either
    // list makes the test fail and the special cases get revisited.
    EXPECT_EQ (mixedReversed[8], "1 Bar D");
    EXPECT_EQ (mixedReversed[11], "1 Bar T");
}

TEST (TempoSyncNames, BipolarListsMirrorAroundTheirCentre)
{
    using namespace TempoSyncNames;

    EXPECT_EQ (SyncRateBipolarNames[28], "0 Bar");
    EXPECT_EQ (SyncRateBipolarNames[27], "-8 Bar");
    EXPECT_EQ (SyncRateBipolarNames[29], "8 Bar");

    // 57 entries are 28 negative, the centre and 28 positive. The last three entries of
    // SyncRateNames are left out, hence the offset 3: index 29 is inverted entry 3, "8 Bar". The
    // positive half takes its wording from the inverted list, so index 34 reads "1.5 Bar" while
    // its mirror, index 22, reads "-1 Bar D".
    for (int i = 0; i < 28; ++i)
    {
        EXPECT_EQ (SyncRateBipolarNames[i], "-" + SyncRateNames[i]) << i;
        EXPECT_EQ (SyncRateBipolarNames[29 + i], SyncRateInvertedNames[3 + i]) << i;
    }

    EXPECT_EQ (SyncTimeBipolarNames[31], "0");

    // Here all 31 entries appear on both sides, 31 + 1 + 31 = 63, and the order is the opposite of
    // the rate list: "-1/128" and "1/128" sit next to the centre and the 32 bar entries at the
    // ends.
    for (int i = 0; i < 31; ++i)
    {
        EXPECT_EQ (SyncTimeBipolarNames[i], "-" + SyncRateInvertedNames[i]) << i;
        EXPECT_EQ (SyncTimeBipolarNames[32 + i], SyncRateNames[i]) << i;
    }
}

TEST (SpeedRatioNames, StopEntryAndEdges)
{
    using namespace SpeedRatioNames;

    ASSERT_EQ (SpeedRatioUnipolarNames.size(), 12);
    // An odd size leaves index 12 as the centre, with twelve entries on each side. The stop entry
    // is "Freeze" here but "FREEZE" in the unipolar list, and the comparison is case-sensitive.
    ASSERT_EQ (SpeedRatioBipolarNames.size(), 25);

    // clang-format off
    const std::tuple<const juce::StringArray&, int, const char*> cases[] = {
        { SpeedRatioUnipolarNames, 0, "FREEZE" },
        { SpeedRatioUnipolarNames, 1, "x 1/8" },
        { SpeedRatioUnipolarNames, 8, "x 1.5" },
        { SpeedRatioUnipolarNames, 11, "x 4" },
        { SpeedRatioBipolarNames, 0, "x -2" },
        { SpeedRatioBipolarNames, 3, "x -7/8" },
        { SpeedRatioBipolarNames, 12, "Freeze" },
        { SpeedRatioBipolarNames, 16, "x 3/8" },
        { SpeedRatioBipolarNames, 24, "x 2" },
        { SpeedRatioBipolarNames, 25, "" },
    };
    // clang-format on

    for (const auto& [list, index, name] : cases)
        EXPECT_EQ (list[index], juce::String (name)) << index;
}

TEST (NoteNamePatterns, MatchCaseSensitivelyWithOneOctaveDigit)
{
    struct Case
    {
        const char* text;
        bool withOctave;
        bool withoutOctave;
        // The captured letter, accidental and octave, compared only for rows where withOctave is
        // true.
        const char* groups[3];
    };

    // clang-format off
    const Case cases[] = {
        { "C#4", true, false, { "C", "#", "4" } },
        { "DB-1", true, false, { "D", "B", "-1" } },
        { "G+3", true, false, { "G", "", "+3" } },
        { "A0", true, false, { "A", "", "0" } },
        { "F#", false, true, { "F", "#", "" } },
        { "E", false, true, { "E", "", "" } },
        { "Db4", false, false, {} },
        { "C10", false, false, {} },
        { "H4", false, false, {} },
        { "c4", false, false, {} },
        { "", false, false, {} },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Keeps pointers into the matched text instead of copying it, which works here because the
        // literals outlive the loop.
        std::cmatch match;

        EXPECT_EQ (std::regex_match (c.text, NoteNamePatterns::NoteNameWithoutOctavePattern), c.withoutOctave);
        // regex_match must consume the whole text, so "C10" cannot pass on the strength of "C1". A
        // wrong result stops the test before the groups are read.
        ASSERT_EQ (std::regex_match (c.text, match, NoteNamePatterns::NoteNameWithOctavePattern), c.withOctave);

        if (c.withOctave)
        {
            // Group 0 is the entire match, so the parts start at 1: "C#4" gives "C", "#" and "4".
            // In "G+3" the accidental group is empty and the plus sign belongs to the octave.
            for (size_t g = 0; g < 3; ++g)
                EXPECT_EQ (match[g + 1].str(), std::string (c.groups[g]));
        }
    }
}

TEST (PitchClassNameSets, ThirteenSetsOfTwelveNamesWithTheirBlackKeySpellings)
{
    const auto sharp = [] (const char* letter) { return letter + SymbolGlyphs::sharp; };
    const auto flat = [] (const char* letter) { return letter + SymbolGlyphs::flat; };

    // Both lists run upwards through the black keys, so the same k names the same key in each: k =
    // 1 is D sharp or E flat.
    const auto sharps = juce::StringArray (sharp ("C"), sharp ("D"), sharp ("F"), sharp ("G"), sharp ("A"));
    const auto flats = juce::StringArray (flat ("D"), flat ("E"), flat ("G"), flat ("A"), flat ("B"));

    // Per set: for each black key, 's' sharp, 'f' flat, '/' and ' ' the two paired spellings.
    // clang-format off
    const std::pair<const juce::StringArray&, const char*> sets[] = {
        { PitchClassNameSets::set1, "sssss" },
        { PitchClassNameSets::set2, "fffff" },
        { PitchClassNameSets::set3, "/////" },
        { PitchClassNameSets::set4, "     " },
        { PitchClassNameSets::set5, "fffff" },
        { PitchClassNameSets::set6, "sfssf" },
        { PitchClassNameSets::set7, "ffsff" },
        { PitchClassNameSets::set8, "sfssf" },
        { PitchClassNameSets::set9, "sfsff" },
        { PitchClassNameSets::set10, "ssssf" },
        { PitchClassNameSets::set11, "fffff" },
        { PitchClassNameSets::set12, "ffsff" },
        { PitchClassNameSets::set13, "sssss" },
    };
    // clang-format on

    const int blackKeyIndices[] = { 1, 3, 6, 8, 10 };
    // Indices are semitones above C. Together with the five black key indices they cover all
    // twelve positions.
    const std::pair<int, const char*> naturals[] = { { 0, "C" }, { 2, "D" }, { 4, "E" }, { 5, "F" },
                                                     { 7, "G" }, { 9, "A" }, { 11, "B" } };

    for (size_t s = 0; s < std::size (sets); ++s)
    {
        const auto& [names, spelling] = sets[s];
        SCOPED_TRACE ("set " + std::to_string (s + 1));

        ASSERT_EQ (names.size(), 12);

        for (const auto& [index, letter] : naturals)
            EXPECT_EQ (names[index], juce::String (letter));

        for (int k = 0; k < 5; ++k)
        {
            // The last branch, for a space, joins both names with spaces around the slash. In
            // set6, "sfssf", k = 1 is 'f', so index 3 must be E flat.
            const auto expected = spelling[k] == 's'   ? sharps[k]
                                  : spelling[k] == 'f' ? flats[k]
                                  : spelling[k] == '/' ? sharps[k] + "/" + flats[k]
                                                       : sharps[k] + " / " + flats[k];

            EXPECT_EQ (names[blackKeyIndices[k]], expected) << k;
        }
    }

    EXPECT_EQ (PitchClassNameSets::set1[1].toUTF32().length(), 2u); // letter and one glyph, not "#"
    // Both sets hold the same five flats, yet they must be separate objects, so an address can
    // tell them apart where their contents cannot.
    EXPECT_NE (&PitchClassNameSets::set2, &PitchClassNameSets::set5);
}

TEST (PitchClassNameSets, BuilderPlacesTheFiveNamesBetweenTheNaturals)
{
    // Placeholder digits show where each argument lands: the first goes to index 1, the last to
    // index 10.
    const auto names = buildPitchClassNames ("1", "2", "3", "4", "5");

    EXPECT_EQ (names, juce::StringArray ({ "C", "1", "D", "2", "E", "F", "3", "G", "4", "A", "5", "B" }));
}

TEST (ChordVoicingNames, TenEntriesInOrder)
{
    ASSERT_EQ (ChordVoicingNames.size(), 10);
    EXPECT_EQ (ChordVoicingNames[0], "Root");
    EXPECT_EQ (ChordVoicingNames[1], "1st Inv.");
    EXPECT_EQ (ChordVoicingNames[8], "Super Sus.");
    EXPECT_EQ (ChordVoicingNames[9], "Low Power");
}

TEST (ScaleMasks, RowsHoldTheirScaleDegrees)
{
    ASSERT_EQ (ScaleMasks.size(), 11u);

    const std::vector<int> major { 0, 2, 4, 5, 7, 9, 11 };

    // A mask entry is 1 when that semitone belongs to the scale, so row 0 has to read 1 0 1 0 1 1
    // 0 1 0 1 0 1.
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ (ScaleMasks[0][(size_t) s] == 1, std::find (major.begin(), major.end(), s) != major.end()) << s;

    for (size_t row = 0; row < ScaleMasks.size(); ++row)
    {
        // Summing a row of ones and zeros counts its notes: five in rows 7 and 8, seven in the
        // others.
        const auto count = std::accumulate (ScaleMasks[row].begin(), ScaleMasks[row].end(), 0);
        EXPECT_EQ (count, (row == 7 || row == 8) ? 5 : 7) << row;
        EXPECT_EQ (ScaleMasks[row][0], 1) << row; // every scale contains its root
    }

    // The ones sit at semitones 0, 2, 3, 5, 7, 8 and 11. The extra parentheses protect the commas
    // from the macro.
    EXPECT_EQ (ScaleMasks[10], (ScaleMaskRow { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1 })); // harmonic minor
}

TEST (LoopModeNames, ArrowsAreTheGlyphStringsNotAscii)
{
    ASSERT_EQ (LoopModeNames.size(), 3);
    EXPECT_EQ (LoopModeNames[0], "One-Shot");

    // Builds the expected arrow from its code point, independently of the glyph constants, so a
    // wrong glyph cannot agree with itself.
    const auto arrow = [] (juce::juce_wchar c) { return juce::String::charToString (c); };

    EXPECT_EQ (LoopModeNames[1], "Loop " + arrow (0x2192));
    EXPECT_EQ (LoopModeNames[2], "Loop " + arrow (0x2192) + " " + arrow (0x2190));
    EXPECT_FALSE (LoopModeNames[1].contains ("->"));
}
