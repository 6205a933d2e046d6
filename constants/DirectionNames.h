#pragma once

#include <juce_core/juce_core.h>

/** Directions of a motion: the right arrow, the left arrow (the glyph texts of SymbolGlyphs)
    and "Random". One definition for the library, built at load after the glyphs it copies. */
extern const juce::StringArray DirectionNames;
