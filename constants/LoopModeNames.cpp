/*
 * Builds three loop mode names at load; the second ends in one arrow, the third in a right and a
 * left arrow.
 */
#include "constants/LoopModeNames.h"

const juce::StringArray LoopModeNames { juce::String ("One-Shot"),
                                        "Loop " + SymbolGlyphs::rightArrow,
                                        "Loop " + SymbolGlyphs::rightArrow + " " + SymbolGlyphs::leftArrow };
