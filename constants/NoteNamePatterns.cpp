/*
 * Compiles two patterns anchored at both ends, so a text has to match as a whole.
 */
#include "constants/NoteNamePatterns.h"

namespace NoteNamePatterns
{
    // "C#-1" matches with the groups "C", "#" and "-1", while "C10" fails because a single digit
    // is accepted.
    const std::regex NoteNameWithOctavePattern { "^([A-G])([#B])?([-+]?[0-9])$" };

    const std::regex NoteNameWithoutOctavePattern { "^([A-G])([#B])?$" };
}
