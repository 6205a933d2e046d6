#pragma once

#include <regex>

/** Patterns of note names such as "C#4" or "DB-1" (upper-case "B" is the flat accidental).

    Compiled with std::regex's default grammar and flags, so matching is case-sensitive.
    One definition for the library, built at load, never changed.
*/
namespace NoteNamePatterns
{
    /** Groups: 1 the letter, 2 the optional accidental, 3 an optional sign and one octave digit. */
    extern const std::regex NoteNameWithOctavePattern;

    /** Groups: 1 the letter, 2 the optional accidental. */
    extern const std::regex NoteNameWithoutOctavePattern;
}
