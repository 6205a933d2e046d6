#pragma once

#include <juce_core/juce_core.h>

/** The value styles a parameter value can be expressed in; each identifier's text is its name.

    Identifiers compare by their pooled text, so a member equals any identifier made at run
    time from the same text. One definition each for the library, built at load.
*/
namespace ValueStyleIds
{
    extern const juce::Identifier NoteToMS;           ///< MIDI note number
    extern const juce::Identifier Hz;                 ///< frequency in hertz
    extern const juce::Identifier Time;               ///< seconds
    extern const juce::Identifier TimeInverted;       ///< seconds
    extern const juce::Identifier NoteNameToMidiNote; ///< MIDI note number
    extern const juce::Identifier SyncRate;           ///< index into SyncRateNames
    extern const juce::Identifier SyncRateZeroStart;  ///< 0 = off, n = SyncRateNames[n - 1]
    extern const juce::Identifier SyncRateWhole;
    extern const juce::Identifier SyncRateTriplet;
    extern const juce::Identifier SyncRateDotted;
    extern const juce::Identifier SyncRateInverted;
    extern const juce::Identifier SyncRateWholeInverted;
    extern const juce::Identifier SyncRateTripletInverted;
    extern const juce::Identifier SyncRateDottedInverted;
}
