#pragma once

#include "constants/SymbolGlyphs.h"

/** Names of sample loop modes; the arrows are the glyph strings of SymbolGlyphs, so this
    list is built after them in every source file that includes it.
*/
static const juce::StringArray LoopModeNames { juce::String ("One-Shot"),
                                               "Loop " + SymbolGlyphs::rightArrow,
                                               "Loop " + SymbolGlyphs::rightArrow + " " + SymbolGlyphs::leftArrow };
