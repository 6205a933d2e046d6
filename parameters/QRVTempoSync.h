#pragma once

#include <juce_core/juce_core.h>

/** Conversions between the value styles of a duration and seconds at a tempo.

    A value may be a MIDI note, a frequency, a time or an index into one of the sync-rate
    tables; these pure functions turn it into seconds at a given tempo and find, for a
    duration, the nearest index of a sync-rate table. One beat (a quarter note) lasts
    60 / bpm seconds. Every table answers -1 seconds for an index outside its entries.
*/
namespace QRVTempoSync
{
    /** The duration in seconds that value expresses in valueStyle at bpm. The style is
        recognised by identity with the ValueStyleIds identifiers; an unknown style gives
        the value unchanged. Sync-rate indices are rounded to the nearest integer (halves
        away from zero; halves to the even neighbour for "SyncRateZeroStart").
    */
    double toSeconds (double value, const juce::Identifier& valueStyle, double bpm);

    /** The index, in the table of valueStyle, whose duration at bpm is nearest to seconds;
        ties go to the longer entry. Styles without a table give 0.

        Durations beyond the longest entry give 30 ("SyncRate"), 31 ("SyncRateZeroStart"),
        or one past the last index (16 or 8) for the whole, triplet and dotted tables.
    */
    int nearestSyncIndex (float seconds, const juce::String& valueStyle, float bpm);

    /** Seconds of one entry of each table at bpm; -1 for an index outside the table. */
    double syncRateSeconds (int index, double bpm);                ///< 31 mixed rates, shortest first
    double syncRateInvertedSeconds (int index, double bpm);        ///< 31 mixed rates, longest first
    double syncRateWholeSeconds (int index, double bpm);           ///< 16 straight rates, shortest first
    double syncRateTripletSeconds (int index, double bpm);         ///< 8 triplet rates, shortest first
    double syncRateDottedSeconds (int index, double bpm);          ///< 8 dotted rates, shortest first
    double syncRateWholeInvertedSeconds (int index, double bpm);   ///< 16 straight rates, longest first
    double syncRateTripletInvertedSeconds (int index, double bpm); ///< 8 triplet rates, longest first
    double syncRateDottedInvertedSeconds (int index, double bpm);  ///< 8 dotted rates, longest first

    /** Nearest index of the short tables: 0 below the first entry, the table size (16 or 8)
        above the last one.
    */
    int nearestWholeIndex (float seconds, float bpm);
    int nearestTripletIndex (float seconds, float bpm);
    int nearestDottedIndex (float seconds, float bpm);
}
