#pragma once

#include <juce_core/juce_core.h>

/*  Character sets for input filtering. One definition each, built at load. */

/** The seven note letters in lower case, then in upper case: "abcdefgABCDEFG". */
extern const juce::String NoteLetterCharacters;

/** The ten decimal digits with "0" last: "1234567890". */
extern const juce::String DigitCharacters;
