#pragma once

#include <juce_core/juce_core.h>

/*  The twelve pitch classes from C, spelled with the ASCII accidentals "#" and "b" (not the
    Unicode sharp and flat signs). The two lists agree on the white keys (0, 2, 4, 5, 7, 9, 11).
    One definition each, built at load.
*/

/** "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B". */
extern const juce::StringArray SharpNoteNames;

/** "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B". */
extern const juce::StringArray FlatNoteNames;
