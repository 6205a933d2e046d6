#pragma once

#include <juce_core/juce_core.h>

/** The value styles a parameter value can be expressed in; each identifier's text is its name.

    Identifiers compare by their pooled text, so a member of this file's copy equals the
    same member of any other copy and any identifier made at run time from the same text.
*/
namespace ValueStyleIds
{
    static const juce::Identifier NoteToMS                 { "NoteToMS" };                 ///< MIDI note number
    static const juce::Identifier Hz                       { "Hz" };                       ///< frequency in hertz
    static const juce::Identifier Time                     { "Time" };                     ///< seconds
    static const juce::Identifier TimeInverted             { "TimeInverted" };             ///< seconds
    static const juce::Identifier NoteNameToMidiNote       { "NoteNameToMidiNote" };       ///< MIDI note number
    static const juce::Identifier SyncRate                 { "SyncRate" };                 ///< index into SyncRateNames
    static const juce::Identifier SyncRateZeroStart        { "SyncRateZeroStart" };        ///< 0 = off, n = SyncRateNames[n - 1]
    static const juce::Identifier SyncRateWhole            { "SyncRateWhole" };
    static const juce::Identifier SyncRateTriplet          { "SyncRateTriplet" };
    static const juce::Identifier SyncRateDotted           { "SyncRateDotted" };
    static const juce::Identifier SyncRateInverted         { "SyncRateInverted" };
    static const juce::Identifier SyncRateWholeInverted    { "SyncRateWholeInverted" };
    static const juce::Identifier SyncRateTripletInverted  { "SyncRateTripletInverted" };
    static const juce::Identifier SyncRateDottedInverted   { "SyncRateDottedInverted" };
}
