#include "parameters/QRVTempoSync.h"

#include "constants/ValueStyleIds.h"

#include <cmath>
#include <iterator>

namespace
{
    /** How a table entry's length follows from its power of two. */
    enum class Division
    {
        straight,
        triplet,
        dotted
    };

    /** A table entry lasts 2^exponent beats, then divided (triplet) or multiplied (dotted) by 1.5. */
    struct RateEntry
    {
        int exponent;
        Division division;
    };

    constexpr auto S = Division::straight;
    constexpr auto T = Division::triplet;
    constexpr auto D = Division::dotted;

    // Shortest first; "3 Bar", "6 Bar" and "12 Bar" are dotted 2, 4 and 8 bars.
    constexpr RateEntry mixedRates[] = {
        { -5, S }, { -4, T }, { -5, D }, // 1/128, 1/64 T, 1/128 D
        { -4, S }, { -3, T }, { -4, D }, // 1/64, 1/32 T, 1/64 D
        { -3, S }, { -2, T }, { -3, D }, // 1/32, 1/16 T, 1/32 D
        { -2, S }, { -1, T }, { -2, D }, // 1/16, 1/8 T, 1/16 D
        { -1, S }, { 0, T },  { -1, D }, // 1/8, 1/4 T, 1/8 D
        { 0, S },  { 1, T },  { 0, D },  // 1/4, 1/2 T, 1/4 D
        { 1, S },  { 2, T },  { 1, D },  // 1/2, 1 Bar T, 1/2 D
        { 2, S },  { 2, D },  { 3, S },  // 1 Bar, 1 Bar D, 2 Bar
        { 3, D },  { 4, S },  { 4, D },  // 3 Bar, 4 Bar, 6 Bar
        { 5, S },  { 5, D },  { 6, S },  // 8 Bar, 12 Bar, 16 Bar
        { 7, S }                         // 32 Bar
    };

    constexpr RateEntry wholeRates[] = { { -5, S }, { -4, S }, { -3, S }, { -2, S }, { -1, S }, { 0, S },
                                         { 1, S },  { 2, S },  { 3, S },  { 3, D },  { 4, S },  { 4, D },
                                         { 5, S },  { 5, D },  { 6, S },  { 7, S } };

    constexpr RateEntry tripletRates[] = { { -5, T }, { -4, T }, { -3, T }, { -2, T },
                                           { -1, T }, { 0, T },  { 1, T },  { 2, T } };
    constexpr RateEntry dottedRates[] = { { -5, D }, { -4, D }, { -3, D }, { -2, D },
                                          { -1, D }, { 0, D },  { 1, D },  { 2, D } };

    constexpr int numMixedRates = (int) std::size (mixedRates);
    constexpr int numWholeRates = (int) std::size (wholeRates);
    constexpr int numShortRates = (int) std::size (tripletRates);

    static_assert (numMixedRates == 31 && numWholeRates == 16 && numShortRates == 8 && std::size (dottedRates) == 8);

    constexpr double outsideTable = -1.0;

    double entrySeconds (const RateEntry& entry, double bpm)
    {
        const auto beat = 60.0 / bpm;
        const auto length = beat * std::ldexp (1.0, entry.exponent);

        switch (entry.division)
        {
            case Division::triplet: return length / 1.5;
            case Division::dotted: return length * 1.5;
            case Division::straight: break;
        }

        return length;
    }

    template <size_t numEntries>
    double tableSeconds (const RateEntry (&table)[numEntries], int index, double bpm)
    {
        if (index < 0 || index >= (int) numEntries)
            return outsideTable;

        return entrySeconds (table[index], bpm);
    }

    template <size_t numEntries>
    double invertedTableSeconds (const RateEntry (&table)[numEntries], int index, double bpm)
    {
        if (index < 0 || index >= (int) numEntries)
            return outsideTable;

        return entrySeconds (table[(int) numEntries - 1 - index], bpm);
    }

    /** Converts a rounded value to a table index. Values far outside every table (and NaN)
        become -1, which every table answers with -1 seconds; this keeps the double-to-int
        conversion defined for any input.
    */
    int toTableIndex (double roundedValue)
    {
        return (roundedValue >= -1.0 && roundedValue <= 1024.0) ? (int) roundedValue : -1;
    }

    int roundHalfAwayFromZero (double value) { return toTableIndex (std::round (value)); }

    int roundHalfToEven (double value)
    {
        const auto lower = std::floor (value);
        const auto fraction = value - lower;

        if (fraction < 0.5)
            return toTableIndex (lower);
        if (fraction > 0.5)
            return toTableIndex (lower + 1.0);

        return toTableIndex (std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0);
    }

    /** Nearest index of one of the short tables: an exact match wins; otherwise the first
        longer entry is compared with the one below it, and only a strictly greater distance
        to the longer entry selects the shorter one.
    */
    template <size_t numEntries>
    int nearestShortTableIndex (const RateEntry (&table)[numEntries], float seconds, float bpm)
    {
        for (int i = 0; i < (int) numEntries; ++i)
        {
            const auto entry = (float) entrySeconds (table[i], bpm);

            if (entry == seconds)
                return i;

            if (entry > seconds)
            {
                if (i == 0)
                    return 0;

                const auto below = (float) entrySeconds (table[i - 1], bpm);
                return (entry - seconds > seconds - below) ? i - 1 : i;
            }
        }

        return (int) numEntries;
    }

    /** Nearest "SyncRateZeroStart" value: 0 is off (0 seconds), n is "SyncRate" index n - 1. */
    int nearestZeroStartIndex (float seconds, float bpm)
    {
        auto below = 0.0f;

        for (int i = 0; i < numMixedRates; ++i)
        {
            const auto entry = (float) entrySeconds (mixedRates[i], bpm);

            if (entry == seconds)
                return i + 1;

            if (entry > seconds)
                return (entry - seconds > seconds - below) ? i : i + 1;

            below = entry;
        }

        return numMixedRates;
    }

    /** Nearest "SyncRate" index: the "SyncRateZeroStart" answer one lower, its "off" (0 seconds,
        the entry below index 0) folding into index 0. */
    int nearestMixedIndex (float seconds, float bpm)
    {
        return juce::jmax (0, nearestZeroStartIndex (seconds, bpm) - 1);
    }
}

namespace QRVTempoSync
{
    double syncRateSeconds (int index, double bpm) { return tableSeconds (mixedRates, index, bpm); }
    double syncRateInvertedSeconds (int index, double bpm) { return invertedTableSeconds (mixedRates, index, bpm); }
    double syncRateWholeSeconds (int index, double bpm) { return tableSeconds (wholeRates, index, bpm); }
    double syncRateTripletSeconds (int index, double bpm) { return tableSeconds (tripletRates, index, bpm); }
    double syncRateDottedSeconds (int index, double bpm) { return tableSeconds (dottedRates, index, bpm); }
    double syncRateWholeInvertedSeconds (int index, double bpm)
    {
        return invertedTableSeconds (wholeRates, index, bpm);
    }
    double syncRateTripletInvertedSeconds (int index, double bpm)
    {
        return invertedTableSeconds (tripletRates, index, bpm);
    }
    double syncRateDottedInvertedSeconds (int index, double bpm)
    {
        return invertedTableSeconds (dottedRates, index, bpm);
    }

    int nearestWholeIndex (float seconds, float bpm) { return nearestShortTableIndex (wholeRates, seconds, bpm); }
    int nearestTripletIndex (float seconds, float bpm) { return nearestShortTableIndex (tripletRates, seconds, bpm); }
    int nearestDottedIndex (float seconds, float bpm) { return nearestShortTableIndex (dottedRates, seconds, bpm); }

    double toSeconds (double value, const juce::Identifier& valueStyle, double bpm)
    {
        using namespace ValueStyleIds;

        if (valueStyle == NoteToMS || valueStyle == NoteNameToMidiNote)
        {
            // The power and the product are taken in single precision, the division in double.
            const auto frequency = 440.0f * std::pow (2.0f, (float) ((value - 69.0) / 12.0));
            return 1.0 / (double) frequency;
        }

        if (valueStyle == Hz)
            return 1.0 / value;
        if (valueStyle == Time || valueStyle == TimeInverted)
            return value;
        if (valueStyle == SyncRate)
            return syncRateSeconds (roundHalfAwayFromZero (value), bpm);

        if (valueStyle == SyncRateZeroStart)
        {
            const auto n = roundHalfToEven (value);
            return n == 0 ? 0.0 : syncRateSeconds (n - 1, bpm);
        }

        if (valueStyle == SyncRateInverted)
            return syncRateInvertedSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateWhole)
            return syncRateWholeSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateTriplet)
            return syncRateTripletSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateDotted)
            return syncRateDottedSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateWholeInverted)
            return syncRateWholeInvertedSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateTripletInverted)
            return syncRateTripletInvertedSeconds (roundHalfAwayFromZero (value), bpm);
        if (valueStyle == SyncRateDottedInverted)
            return syncRateDottedInvertedSeconds (roundHalfAwayFromZero (value), bpm);

        return value;
    }

    int nearestSyncIndex (float seconds, const juce::String& valueStyle, float bpm)
    {
        using namespace ValueStyleIds;

        // The style arrives as text here, so it is compared by its text.
        const auto is = [&valueStyle] (const juce::Identifier& style) { return style.toString() == valueStyle; };

        if (is (SyncRate))
            return nearestMixedIndex (seconds, bpm);
        if (is (SyncRateZeroStart))
            return nearestZeroStartIndex (seconds, bpm);
        if (is (SyncRateInverted))
            return (numMixedRates - 1) - nearestMixedIndex (seconds, bpm);
        if (is (SyncRateWhole))
            return nearestWholeIndex (seconds, bpm);
        if (is (SyncRateTriplet))
            return nearestTripletIndex (seconds, bpm);
        if (is (SyncRateDotted))
            return nearestDottedIndex (seconds, bpm);

        if (is (SyncRateWholeInverted))
            return juce::jlimit (0, numWholeRates - 1, (numWholeRates - 1) - nearestWholeIndex (seconds, bpm));

        if (is (SyncRateTripletInverted))
            return juce::jlimit (0, numShortRates - 1, (numShortRates - 1) - nearestTripletIndex (seconds, bpm));

        if (is (SyncRateDottedInverted))
            return juce::jlimit (0, numShortRates - 1, (numShortRates - 1) - nearestDottedIndex (seconds, bpm));

        return 0;
    }
}
