/*
 * Defines three content kind names, with "Samples" at index 0.
 */
#include "constants/ContentKindNames.h"

const juce::StringArray ContentKindNames { "Samples", "Wavetables", "Presets" };
