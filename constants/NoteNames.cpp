/*
 * Defines two lists of twelve names that share one index, so 1 is "C#" in the first and "Db" in
 * the second.
 */
#include "constants/NoteNames.h"

const juce::StringArray SharpNoteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const juce::StringArray FlatNoteNames { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
