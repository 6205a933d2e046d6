#pragma once

#include <juce_core/juce_core.h>

/** Names of tempo-synchronised note divisions ("T" triplet, "D" dotted, "Bar" a whole bar).

    Entry i of each of the first eight lists names index i of the value style the list is
    named after (see ValueStyleIds and QRVTempoSync). Reading beyond the end of a list gives
    an empty string. Per-file copy, built at load, never changed.
*/
namespace TempoSyncNames
{
    /** Mixed straight, triplet and dotted divisions, shortest first (31). */
    static const juce::StringArray SyncRateNames {
        "1/128", "1/64 T", "1/128 D", "1/64", "1/32 T", "1/64 D", "1/32", "1/16 T", "1/32 D", "1/16",
        "1/8 T", "1/16 D", "1/8", "1/4 T", "1/8 D", "1/4", "1/2 T", "1/4 D", "1/2", "1 Bar T", "1/2 D",
        "1 Bar", "1 Bar D", "2 Bar", "3 Bar", "4 Bar", "6 Bar", "8 Bar", "12 Bar", "16 Bar", "32 Bar"
    };

    /** The mixed divisions longest first (31); entries 8 and 11 read "1.5 Bar" and "1/1 T". */
    static const juce::StringArray SyncRateInvertedNames {
        "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1.5 Bar", "1 Bar",
        "1/2 D", "1/1 T", "1/2", "1/4 D", "1/2 T", "1/4", "1/8 D", "1/4 T", "1/8", "1/16 D", "1/8 T", "1/16",
        "1/32 D", "1/16 T", "1/32", "1/64 D", "1/32 T", "1/64", "1/128 D", "1/64 T", "1/128"
    };

    /** Straight divisions, shortest first (16). */
    static const juce::StringArray SyncRateWholeNames {
        "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bar", "3 Bar", "4 Bar", "6 Bar",
        "8 Bar", "12 Bar", "16 Bar", "32 Bar"
    };

    /** Straight divisions, longest first (16). */
    static const juce::StringArray SyncRateWholeInvertedNames {
        "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1 Bar", "1/2", "1/4",
        "1/8", "1/16", "1/32", "1/64", "1/128"
    };

    /** Triplet divisions, shortest first (8). */
    static const juce::StringArray SyncRateTripletNames {
        "1/128 T", "1/64 T", "1/32 T", "1/16 T", "1/8 T", "1/4 T", "1/2 T", "1 Bar T"
    };

    /** Triplet divisions, longest first (8). */
    static const juce::StringArray SyncRateTripletInvertedNames {
        "1 Bar T", "1/2 T", "1/4 T", "1/8 T", "1/16 T", "1/32 T", "1/64 T", "1/128 T"
    };

    /** Dotted divisions, shortest first (8). */
    static const juce::StringArray SyncRateDottedNames {
        "1/128 D", "1/64 D", "1/32 D", "1/16 D", "1/8 D", "1/4 D", "1/2 D", "1 Bar D"
    };

    /** Dotted divisions, longest first (8). */
    static const juce::StringArray SyncRateDottedInvertedNames {
        "1 Bar D", "1/2 D", "1/4 D", "1/8 D", "1/16 D", "1/32 D", "1/64 D", "1/128 D"
    };

    /** Bipolar rates (57): negative mixed divisions, "0 Bar" at the centre, then positive ones. */
    static const juce::StringArray SyncRateBipolarNames {
        "-1/128", "-1/64 T", "-1/128 D", "-1/64", "-1/32 T", "-1/64 D", "-1/32", "-1/16 T", "-1/32 D",
        "-1/16", "-1/8 T", "-1/16 D", "-1/8", "-1/4 T", "-1/8 D", "-1/4", "-1/2 T", "-1/4 D", "-1/2",
        "-1 Bar T", "-1/2 D", "-1 Bar", "-1 Bar D", "-2 Bar", "-3 Bar", "-4 Bar", "-6 Bar", "-8 Bar",
        "0 Bar", "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1.5 Bar", "1 Bar", "1/2 D", "1/1 T", "1/2",
        "1/4 D", "1/2 T", "1/4", "1/8 D", "1/4 T", "1/8", "1/16 D", "1/8 T", "1/16", "1/32 D", "1/16 T",
        "1/32", "1/64 D", "1/32 T", "1/64", "1/128 D", "1/64 T", "1/128"
    };

    /** Bipolar times (63): negative divisions longest first, "0" at the centre, then positive ones. */
    static const juce::StringArray SyncTimeBipolarNames {
        "-32 Bar", "-16 Bar", "-12 Bar", "-8 Bar", "-6 Bar", "-4 Bar", "-3 Bar", "-2 Bar", "-1.5 Bar",
        "-1 Bar", "-1/2 D", "-1/1 T", "-1/2", "-1/4 D", "-1/2 T", "-1/4", "-1/8 D", "-1/4 T", "-1/8",
        "-1/16 D", "-1/8 T", "-1/16", "-1/32 D", "-1/16 T", "-1/32", "-1/64 D", "-1/32 T", "-1/64",
        "-1/128 D", "-1/64 T", "-1/128", "0", "1/128", "1/64 T", "1/128 D", "1/64", "1/32 T", "1/64 D",
        "1/32", "1/16 T", "1/32 D", "1/16", "1/8 T", "1/16 D", "1/8", "1/4 T", "1/8 D", "1/4", "1/2 T",
        "1/4 D", "1/2", "1 Bar T", "1/2 D", "1 Bar", "1 Bar D", "2 Bar", "3 Bar", "4 Bar", "6 Bar", "8 Bar",
        "12 Bar", "16 Bar", "32 Bar"
    };
}
