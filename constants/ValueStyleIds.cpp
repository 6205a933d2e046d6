/*
 * Builds the identifiers that tell value styles apart; the text is what gets compared, so two
 * styles must never share one.
 */
#include "constants/ValueStyleIds.h"

namespace ValueStyleIds
{
    const juce::Identifier NoteToMS { "NoteToMS" };
    const juce::Identifier Hz { "Hz" };
    const juce::Identifier Time { "Time" };
    const juce::Identifier TimeInverted { "TimeInverted" };
    const juce::Identifier NoteNameToMidiNote { "NoteNameToMidiNote" };
    const juce::Identifier SyncRate { "SyncRate" };
    // Shifted by one against SyncRate to make room for off: 1 is "1/128" and 31 is "32 Bar".
    const juce::Identifier SyncRateZeroStart { "SyncRateZeroStart" };
    const juce::Identifier SyncRateWhole { "SyncRateWhole" };
    const juce::Identifier SyncRateTriplet { "SyncRateTriplet" };
    const juce::Identifier SyncRateDotted { "SyncRateDotted" };
    // Index 0 is the longest division, "32 Bar", where SyncRate has "1/128".
    const juce::Identifier SyncRateInverted { "SyncRateInverted" };
    const juce::Identifier SyncRateWholeInverted { "SyncRateWholeInverted" };
    const juce::Identifier SyncRateTripletInverted { "SyncRateTripletInverted" };
    const juce::Identifier SyncRateDottedInverted { "SyncRateDottedInverted" };
}
