/*
 * ASCII hyphens, so this text never equals the em dash glyph.
 */
#include "constants/TripleDashText.h"

const juce::String TripleDashText { "---" };
