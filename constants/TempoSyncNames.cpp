/*
 * Spells out note lengths as label lists read by index. A rising list and its inverted partner
 * hold the same lengths in opposite order, so entry i of one matches entry count - 1 - i of the
 * other. The two bipolar lists join a negated run and a positive run around a zero entry.
 * Inserting or removing an entry shifts those after it, so partner and bipolar lists must change
 * together.
 */
#include "constants/TempoSyncNames.h"

namespace TempoSyncNames
{
    // Sorted by real length: a triplet lasts 2/3 and a dotted note 3/2 of its straight value, so
    // "1/64 T" (1/96) precedes "1/128 D" (3/256), and both precede "1/64".
    const juce::StringArray SyncRateNames { "1/128",  "1/64 T",  "1/128 D", "1/64",  "1/32 T", "1/64 D",  "1/32",
                                            "1/16 T", "1/32 D",  "1/16",    "1/8 T", "1/16 D", "1/8",     "1/4 T",
                                            "1/8 D",  "1/4",     "1/2 T",   "1/4 D", "1/2",    "1 Bar T", "1/2 D",
                                            "1 Bar",  "1 Bar D", "2 Bar",   "3 Bar", "4 Bar",  "6 Bar",   "8 Bar",
                                            "12 Bar", "16 Bar",  "32 Bar" };

    // Entry i has the length of SyncRateNames[30 - i], though two spellings differ: entry 8 pairs
    // with "1 Bar D" at 22, entry 11 with "1 Bar T" at 19.
    const juce::StringArray SyncRateInvertedNames {
        "32 Bar", "16 Bar", "12 Bar", "8 Bar",  "6 Bar",  "4 Bar", "3 Bar",   "2 Bar",  "1.5 Bar", "1 Bar", "1/2 D",
        "1/1 T",  "1/2",    "1/4 D",  "1/2 T",  "1/4",    "1/8 D", "1/4 T",   "1/8",    "1/16 D",  "1/8 T", "1/16",
        "1/32 D", "1/16 T", "1/32",   "1/64 D", "1/32 T", "1/64",  "1/128 D", "1/64 T", "1/128"
    };

    const juce::StringArray SyncRateWholeNames { "1/128", "1/64",   "1/32",   "1/16",  "1/8",   "1/4",
                                                 "1/2",   "1 Bar",  "2 Bar",  "3 Bar", "4 Bar", "6 Bar",
                                                 "8 Bar", "12 Bar", "16 Bar", "32 Bar" };

    const juce::StringArray SyncRateWholeInvertedNames { "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar",
                                                         "3 Bar",  "2 Bar",  "1 Bar",  "1/2",   "1/4",   "1/8",
                                                         "1/16",   "1/32",   "1/64",   "1/128" };

    // Starts with "1/128 T", which the mixed lists do not contain.
    const juce::StringArray SyncRateTripletNames { "1/128 T", "1/64 T", "1/32 T", "1/16 T",
                                                   "1/8 T",   "1/4 T",  "1/2 T",  "1 Bar T" };

    const juce::StringArray SyncRateTripletInvertedNames { "1 Bar T", "1/2 T",  "1/4 T",  "1/8 T",
                                                           "1/16 T",  "1/32 T", "1/64 T", "1/128 T" };

    const juce::StringArray SyncRateDottedNames { "1/128 D", "1/64 D", "1/32 D", "1/16 D",
                                                  "1/8 D",   "1/4 D",  "1/2 D",  "1 Bar D" };

    const juce::StringArray SyncRateDottedInvertedNames { "1 Bar D", "1/2 D",  "1/4 D",  "1/8 D",
                                                          "1/16 D",  "1/32 D", "1/64 D", "1/128 D" };

    // Lengths grow towards the centre, index 28. Entries 0 to 27 are SyncRateNames[i] with a minus
    // sign; entries 29 to 56 are SyncRateInvertedNames[i - 26], so index 34 reads "1.5 Bar".
    // Lengths above 8 bars do not occur.
    const juce::StringArray SyncRateBipolarNames {
        "-1/128", "-1/64 T", "-1/128 D", "-1/64",  "-1/32 T", "-1/64 D", "-1/32",  "-1/16 T", "-1/32 D", "-1/16",
        "-1/8 T", "-1/16 D", "-1/8",     "-1/4 T", "-1/8 D",  "-1/4",    "-1/2 T", "-1/4 D",  "-1/2",    "-1 Bar T",
        "-1/2 D", "-1 Bar",  "-1 Bar D", "-2 Bar", "-3 Bar",  "-4 Bar",  "-6 Bar", "-8 Bar",  "0 Bar",   "8 Bar",
        "6 Bar",  "4 Bar",   "3 Bar",    "2 Bar",  "1.5 Bar", "1 Bar",   "1/2 D",  "1/1 T",   "1/2",     "1/4 D",
        "1/2 T",  "1/4",     "1/8 D",    "1/4 T",  "1/8",     "1/16 D",  "1/8 T",  "1/16",    "1/32 D",  "1/16 T",
        "1/32",   "1/64 D",  "1/32 T",   "1/64",   "1/128 D", "1/64 T",  "1/128"
    };

    // Lengths shrink towards the centre, index 31. Entries 0 to 30 are SyncRateInvertedNames[i]
    // with a minus sign, entries 32 to 62 are SyncRateNames[i - 32]; one and a half bars is
    // therefore "-1.5 Bar" at 8 but "1 Bar D" at 54.
    const juce::StringArray SyncTimeBipolarNames {
        "-32 Bar", "-16 Bar",  "-12 Bar", "-8 Bar", "-6 Bar",  "-4 Bar",  "-3 Bar",  "-2 Bar",  "-1.5 Bar",
        "-1 Bar",  "-1/2 D",   "-1/1 T",  "-1/2",   "-1/4 D",  "-1/2 T",  "-1/4",    "-1/8 D",  "-1/4 T",
        "-1/8",    "-1/16 D",  "-1/8 T",  "-1/16",  "-1/32 D", "-1/16 T", "-1/32",   "-1/64 D", "-1/32 T",
        "-1/64",   "-1/128 D", "-1/64 T", "-1/128", "0",       "1/128",   "1/64 T",  "1/128 D", "1/64",
        "1/32 T",  "1/64 D",   "1/32",    "1/16 T", "1/32 D",  "1/16",    "1/8 T",   "1/16 D",  "1/8",
        "1/4 T",   "1/8 D",    "1/4",     "1/2 T",  "1/4 D",   "1/2",     "1 Bar T", "1/2 D",   "1 Bar",
        "1 Bar D", "2 Bar",    "3 Bar",   "4 Bar",  "6 Bar",   "8 Bar",   "12 Bar",  "16 Bar",  "32 Bar"
    };
}
