#pragma once

#include <juce_core/juce_core.h>

/** Names of tempo-synchronised note divisions ("T" triplet, "D" dotted, "Bar" a whole bar).

    Entry i of each of the first eight lists names index i of the value style the list is
    named after (see ValueStyleIds and QRVTempoSync). Reading beyond the end of a list gives
    an empty string. One definition for the library, built at load, never changed.
*/
namespace TempoSyncNames
{
    /** Mixed straight, triplet and dotted divisions, shortest first (31). */
    extern const juce::StringArray SyncRateNames;

    /** The mixed divisions longest first (31); entries 8 and 11 read "1.5 Bar" and "1/1 T". */
    extern const juce::StringArray SyncRateInvertedNames;

    /** Straight divisions, shortest first (16). */
    extern const juce::StringArray SyncRateWholeNames;

    /** Straight divisions, longest first (16). */
    extern const juce::StringArray SyncRateWholeInvertedNames;

    /** Triplet divisions, shortest first (8). */
    extern const juce::StringArray SyncRateTripletNames;

    /** Triplet divisions, longest first (8). */
    extern const juce::StringArray SyncRateTripletInvertedNames;

    /** Dotted divisions, shortest first (8). */
    extern const juce::StringArray SyncRateDottedNames;

    /** Dotted divisions, longest first (8). */
    extern const juce::StringArray SyncRateDottedInvertedNames;

    /** Bipolar rates (57): negative mixed divisions, "0 Bar" at the centre, then positive ones. */
    extern const juce::StringArray SyncRateBipolarNames;

    /** Bipolar times (63): negative divisions longest first, "0" at the centre, then positive ones. */
    extern const juce::StringArray SyncTimeBipolarNames;
}
