#include "constants/DirectionNames.h"

#include "constants/SymbolGlyphs.h"

// The arrows are copied from the SymbolGlyphs strings that this file's own inclusion of their
// header defines above this line, so they are constructed first whatever order the library's
// files load in. (Should the glyphs move to one definition of their own, it must stay inline
// in the header for that guarantee to hold.)
const juce::StringArray DirectionNames { SymbolGlyphs::rightArrow, SymbolGlyphs::leftArrow, juce::String ("Random") };
