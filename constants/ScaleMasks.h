#pragma once

#include <array>
#include <cstdint>

/** Scale membership rows: flag s of a row is 1 when the pitch class s semitones above the
    root belongs to the scale. The rows carry no names; they are addressed by index:
    0 major, 1 natural minor, 2 Dorian, 3 Phrygian, 4 Lydian, 5 Mixolydian, 6 Locrian,
    7 major pentatonic, 8 minor pentatonic, 9 harmonic major, 10 harmonic minor.
*/
using ScaleMaskRow = std::array<std::uint8_t, 12>;

inline constexpr std::array<ScaleMaskRow, 11> ScaleMasks { { { { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 } },
                                                             { { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0 } },
                                                             { { 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0 } },
                                                             { { 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0 } },
                                                             { { 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1 } },
                                                             { { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0 } },
                                                             { { 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0 } },
                                                             { { 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0 } },
                                                             { { 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0 } },
                                                             { { 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1 } },
                                                             { { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1 } } } };
