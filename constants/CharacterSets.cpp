/*
 * Defines the character sets, which get external linkage from the header's extern declarations.
 */
#include "constants/CharacterSets.h"

const juce::String NoteLetterCharacters { "abcdefgABCDEFG" };
const juce::String DigitCharacters { "1234567890" };
