/*
 * Defines the clipper mode names; reordering them would change their indices.
 */
#include "constants/ClipModeNames.h"

const juce::StringArray ClipModeNames { "OFF", "GLUE CLIP", "HARD CLIP", "SOFT CLIP", "SINE FOLD" };
