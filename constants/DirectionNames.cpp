#include "constants/DirectionNames.h"

#include "constants/SymbolGlyphs.h"

// The arrows are copied from the SymbolGlyphs strings, inline definitions that this file's own
// inclusion of their header places above this line, so they are constructed first whatever order
// the library's files load in.
const juce::StringArray DirectionNames { SymbolGlyphs::rightArrow, SymbolGlyphs::leftArrow, juce::String ("Random") };
