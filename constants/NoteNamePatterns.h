#pragma once

#include <regex>

/** Patterns of note names such as "C#4" or "DB-1" (upper-case "B" is the flat accidental).

    Compiled with std::regex's default grammar and flags, so matching is case-sensitive.
    Per-file copy, built at load, never changed.
*/
namespace NoteNamePatterns
{
    /** Groups: 1 the letter, 2 the optional accidental, 3 an optional sign and one octave digit. */
    static const std::regex NoteNameWithOctavePattern { "^([A-G])([#B])?([-+]?[0-9])$" };

    /** Groups: 1 the letter, 2 the optional accidental. */
    static const std::regex NoteNameWithoutOctavePattern { "^([A-G])([#B])?$" };
}
