#pragma once

#include "constants/SymbolGlyphs.h"

/** Names of sample loop modes; the arrows are the glyph strings of SymbolGlyphs, so this
    list is built after them. One definition for the library, built at load.
*/
extern const juce::StringArray LoopModeNames;
