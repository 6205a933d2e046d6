/*
 * Checks the conversion between control values and seconds, in both directions, and the table
 * order against the displayed division names. toSeconds takes a value, a style and a tempo;
 * nearestSyncIndex goes back from seconds to an index, and the table functions between them give
 * the length of one entry. An index outside a table yields -1 seconds. The edge tables use 120
 * BPM, where a beat lasts 0.5 s, while the name check uses 60 BPM, where seconds equal beats.
 */
#include <gtest/gtest.h>

#include "constants/TempoSyncNames.h"
#include "constants/ValueStyleIds.h"
#include "parameters/QRVTempoSync.h"

namespace
{
    // Identifiers made here at run time: the converter must recognise them as the styles.
    juce::Identifier style (const char* name) { return juce::Identifier (juce::String (name)); }
}

TEST (QRVTempoSync, ToSecondsEdgeTable)
{
    struct Case
    {
        double value;
        const char* style;
        double expected;
    };

    // SyncRate has entries 0 to 30, and entry 15 is one beat. The zero-start style puts "off" at 0
    // and moves the entries up by one, so 16 gives the same 0.5 s. Inverted styles read from the
    // far end: 8 is entry 30 - 8 = 22, six beats or 3 s. Notes become one period of their pitch:
    // 69 is 440 Hz, and 81, an octave up, 880 Hz. An unknown style returns the value as it came.
    const Case cases[] = {
        { 15.0, "SyncRate", 0.5 },
        { 0.0, "SyncRate", 0.015625 },
        { 30.0, "SyncRate", 64.0 },
        { 31.0, "SyncRate", -1.0 },
        { -1.0, "SyncRate", -1.0 },
        { 0.5, "SyncRate", 1.0 / 48.0 }, // halves away from zero: index 1 ("1/64 T")
        { 14.5, "SyncRate", 0.5 },
        { 1.0e300, "SyncRate", -1.0 },
        { 0.0, "SyncRateZeroStart", 0.0 },
        { 16.0, "SyncRateZeroStart", 0.5 },
        { 0.5, "SyncRateZeroStart", 0.0 },        // halves to even: 0, off
        { 1.5, "SyncRateZeroStart", 1.0 / 48.0 }, // halves to even: 2
        { 2.5, "SyncRateZeroStart", 1.0 / 48.0 }, // halves to even: 2
        { 31.0, "SyncRateZeroStart", 64.0 },
        { 32.0, "SyncRateZeroStart", -1.0 },
        { -1.0, "SyncRateZeroStart", -1.0 },
        { 0.0, "SyncRateInverted", 64.0 },
        { 30.0, "SyncRateInverted", 0.015625 },
        { 8.0, "SyncRateInverted", 3.0 },        // "1.5 Bar"
        { 11.0, "SyncRateInverted", 4.0 / 3.0 }, // "1/1 T"
        { 9.0, "SyncRateWhole", 6.0 },           // "3 Bar"
        { 15.0, "SyncRateWhole", 64.0 },
        { 16.0, "SyncRateWhole", -1.0 },
        { 0.0, "SyncRateWholeInverted", 64.0 },
        { 7.0, "SyncRateTriplet", 4.0 / 3.0 },
        { 0.0, "SyncRateTripletInverted", 4.0 / 3.0 },
        { 8.0, "SyncRateTriplet", -1.0 },
        { 0.0, "SyncRateDotted", 0.0234375 },
        { 7.0, "SyncRateDottedInverted", 0.0234375 },
        { -1.0, "SyncRateDottedInverted", -1.0 },
        { 69.0, "NoteToMS", 1.0 / 440.0 },
        { 81.0, "NoteNameToMidiNote", 1.0 / 880.0 },
        { 2.0, "Hz", 0.5 },
        { 0.3, "Time", 0.3 },
        { 0.3, "TimeInverted", 0.3 },
        { 7.0, "Unknown", 7.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.style) + " " + std::to_string (c.value));
        EXPECT_DOUBLE_EQ (QRVTempoSync::toSeconds (c.value, style (c.style), 120.0), c.expected);
    }

    // NaN passes through a plain time, but names no entry in a sync table and gives -1 there. The
    // first check needs isnan because NaN equals nothing, itself included.
    EXPECT_TRUE (std::isnan (QRVTempoSync::toSeconds (std::nan (""), ValueStyleIds::Time, 120.0)));
    EXPECT_EQ (QRVTempoSync::toSeconds (std::nan (""), ValueStyleIds::SyncRate, 120.0), -1.0);
}

TEST (QRVTempoSync, NoteConversionRoundsThroughSinglePrecision)
{
    // The exponent is -9 / 12 = -0.75, giving about 261.63 Hz. Power and product are done in float
    // and widened to double for the division; the comparison is exact, so doing them in double
    // would change the last digits.
    const auto expected = 1.0 / (double) (440.0f * std::pow (2.0f, (float) ((60.0 - 69.0) / 12.0)));
    EXPECT_EQ (QRVTempoSync::toSeconds (60.0, ValueStyleIds::NoteToMS, 120.0), expected);
}

TEST (QRVTempoSync, TablesRiseStrictlyAndFollowTheTempo)
{
    // Two equal neighbours would leave the search for the nearest index unable to tell them apart.
    for (int i = 1; i < 31; ++i)
        EXPECT_LT (QRVTempoSync::syncRateSeconds (i - 1, 120.0), QRVTempoSync::syncRateSeconds (i, 120.0)) << i;

    for (int i = 0; i < 31; ++i)
    {
        // Exact equality, since the inverted table must give the same entry counted from the other
        // end: 0 pairs with 30, 10 with 20.
        EXPECT_EQ (QRVTempoSync::syncRateInvertedSeconds (i, 90.0), QRVTempoSync::syncRateSeconds (30 - i, 90.0));
        // Half the tempo doubles each length.
        EXPECT_DOUBLE_EQ (QRVTempoSync::syncRateSeconds (i, 60.0), 2.0 * QRVTempoSync::syncRateSeconds (i, 120.0));
    }

    struct Table
    {
        // The table functions share this signature, index then BPM, so one loop can test them
        // through a pointer.
        double (*seconds) (int, double);
        int size;
    };
    // clang-format off
    const Table tables[] = {
        { QRVTempoSync::syncRateSeconds, 31 },
        { QRVTempoSync::syncRateInvertedSeconds, 31 },
        { QRVTempoSync::syncRateWholeSeconds, 16 },
        { QRVTempoSync::syncRateWholeInvertedSeconds, 16 },
        { QRVTempoSync::syncRateTripletSeconds, 8 },
        { QRVTempoSync::syncRateTripletInvertedSeconds, 8 },
        { QRVTempoSync::syncRateDottedSeconds, 8 },
        { QRVTempoSync::syncRateDottedInvertedSeconds, 8 },
    };
    // clang-format on

    for (const auto& t : tables)
    {
        EXPECT_GT (t.seconds (0, 120.0), 0.0);
        // The last valid index and the one after it together fix the table size: size - 1 has a
        // length, size is refused.
        EXPECT_GT (t.seconds (t.size - 1, 120.0), 0.0);
        EXPECT_EQ (t.seconds (-1, 120.0), -1.0);
        EXPECT_EQ (t.seconds (t.size, 120.0), -1.0);
    }

    // Entry 5 is the quarter note in both short tables: a third of a second as a triplet, 0.75 s
    // dotted.
    EXPECT_EQ (QRVTempoSync::syncRateTripletSeconds (5, 120.0), 0.5 / 1.5);
    EXPECT_EQ (QRVTempoSync::syncRateDottedSeconds (5, 120.0), 0.5 * 1.5);
}

TEST (QRVTempoSync, NearestIndexEdgeTable)
{
    struct Case
    {
        float seconds;
        const char* style;
        int expected;
    };

    // Ties go to the longer length, whichever way the table runs. Beyond the longest entry the
    // styles differ: SyncRate stays at 30, the whole, triplet and dotted styles give their table
    // size (16, 8 and 8), and the inverted ones give 0. For zero start the first tie lies between
    // off and 0.015625 s, at 0.0078125 s, so 0.012 s already selects 1. Styles without a sync
    // table give 0.
    const Case cases[] = {
        { 0.5f, "SyncRate", 15 },
        { 64.0f, "SyncRate", 30 },
        { 100.0f, "SyncRate", 30 },
        { 0.4375f, "SyncRate", 15 }, // halfway between 0.375 and 0.5: the longer wins
        { 0.43f, "SyncRate", 14 },
        { 0.001f, "SyncRate", 0 },
        { -1.0f, "SyncRate", 0 },
        { 0.5f, "SyncRateInverted", 15 },
        { 64.0f, "SyncRateInverted", 0 },
        { 0.015625f, "SyncRateInverted", 30 },
        { 0.001f, "SyncRateZeroStart", 0 },
        { 0.012f, "SyncRateZeroStart", 1 },
        { 0.0078125f, "SyncRateZeroStart", 1 }, // halfway between off and the first rate: the longer wins
        { 0.5f, "SyncRateZeroStart", 16 },
        { 64.0f, "SyncRateZeroStart", 31 },
        { 100.0f, "SyncRateZeroStart", 31 },
        { 100.0f, "SyncRateWhole", 16 },
        { 100.0f, "SyncRateWholeInverted", 0 },
        { 0.001f, "SyncRateWhole", 0 },
        { 0.001f, "SyncRateWholeInverted", 15 },
        { 5.0f, "SyncRateWhole", 9 }, // 4 s and 6 s: halfway, the longer ("3 Bar") wins
        { 100.0f, "SyncRateTriplet", 8 },
        { 100.0f, "SyncRateTripletInverted", 0 },
        { 100.0f, "SyncRateDotted", 8 },
        { 100.0f, "SyncRateDottedInverted", 0 },
        { 0.375f, "SyncRateDotted", 4 },
        { 0.375f, "SyncRateDottedInverted", 3 },
        { 0.5f, "Time", 0 },
        { 0.5f, "Hz", 0 },
        { 0.5f, "NoteToMS", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.style) + " " + std::to_string (c.seconds));
        EXPECT_EQ (QRVTempoSync::nearestSyncIndex (c.seconds, c.style, 120.0f), c.expected);
    }
}

TEST (QRVTempoSync, EveryRateFindsItsOwnIndexAtAnyTempo)
{
    for (const auto bpm : { 60.0f, 97.3f, 120.0f, 174.0f })
    {
        for (int i = 0; i < 31; ++i)
        {
            // Narrowed to float, so the length may no longer equal the table's double. The search
            // has to absorb that rounding, above all at a tempo such as 97.3 that does not divide
            // evenly.
            const auto seconds = (float) QRVTempoSync::toSeconds (i, ValueStyleIds::SyncRate, bpm);
            EXPECT_EQ (QRVTempoSync::nearestSyncIndex (seconds, "SyncRate", bpm), i);
            // One length has a different index per style: entry 3 is 3 in SyncRate, 4 with zero
            // start and 27 inverted.
            EXPECT_EQ (QRVTempoSync::nearestSyncIndex (seconds, "SyncRateZeroStart", bpm), i + 1);
            EXPECT_EQ (QRVTempoSync::nearestSyncIndex (seconds, "SyncRateInverted", bpm), 30 - i);
        }

        for (int i = 0; i < 8; ++i)
        {
            const auto triplet = (float) QRVTempoSync::syncRateTripletSeconds (i, bpm);
            EXPECT_EQ (QRVTempoSync::nearestTripletIndex (triplet, bpm), i);
            EXPECT_EQ (QRVTempoSync::nearestSyncIndex (triplet, "SyncRateTripletInverted", bpm), 7 - i);
        }
    }
}

TEST (QRVTempoSync, TableOrderMatchesTheDivisionNames)
{
    // The length each name stands for, in beats, must be what the table gives at 60 BPM.
    const auto beatsOf = [] (juce::String name) {
        // The suffix has to come off before the rest is read, since the test for " Bar" looks at
        // the end of the name. "1/64 T" becomes "1/64" with a factor of 2/3.
        auto factor = 1.0;

        if (name.endsWith (" T"))
        {
            factor = 2.0 / 3.0;
            name = name.dropLastCharacters (2);
        }
        if (name.endsWith (" D"))
        {
            factor = 1.5;
            name = name.dropLastCharacters (2);
        }

        // A bar counts as four beats, so "1.5 Bar" is 6. For fractions just the part after the
        // slash is read, which takes the numerator as 1: "1/64 T" is 4 / 64 * 2/3 = 1/24 beat.
        const auto beats = name.endsWith (" Bar")
                               ? 4.0 * name.upToFirstOccurrenceOf (" ", false, false).getDoubleValue()
                               : 4.0 / name.fromFirstOccurrenceOf ("/", false, false).getDoubleValue();
        return beats * factor;
    };

    struct Pair
    {
        // A reference, so the loop below walks the real name list and its size decides how many
        // entries are compared.
        const juce::StringArray& names;
        double (*seconds) (int, double);
    };
    const Pair pairs[] = {
        { TempoSyncNames::SyncRateNames, QRVTempoSync::syncRateSeconds },
        { TempoSyncNames::SyncRateInvertedNames, QRVTempoSync::syncRateInvertedSeconds },
        { TempoSyncNames::SyncRateWholeNames, QRVTempoSync::syncRateWholeSeconds },
        { TempoSyncNames::SyncRateWholeInvertedNames, QRVTempoSync::syncRateWholeInvertedSeconds },
        { TempoSyncNames::SyncRateTripletNames, QRVTempoSync::syncRateTripletSeconds },
        { TempoSyncNames::SyncRateTripletInvertedNames, QRVTempoSync::syncRateTripletInvertedSeconds },
        { TempoSyncNames::SyncRateDottedNames, QRVTempoSync::syncRateDottedSeconds },
        { TempoSyncNames::SyncRateDottedInvertedNames, QRVTempoSync::syncRateDottedInvertedSeconds },
    };

    // A name out of place shows up as a wrong length. The tolerance allows for the rounding of
    // 2/3, which the tables may reach by another calculation.
    for (const auto& p : pairs)
        for (int i = 0; i < p.names.size(); ++i)
            EXPECT_NEAR (p.seconds (i, 60.0), beatsOf (p.names[i]), 1.0e-12) << p.names[i];
}
