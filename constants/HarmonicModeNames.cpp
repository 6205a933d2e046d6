/*
 * Defines five mode names, where the position in the list is the mode number.
 */
#include "constants/HarmonicModeNames.h"

const juce::StringArray HarmonicModeNames { "Tilt", "Flat", "Even", "Odd", "Mix" };
