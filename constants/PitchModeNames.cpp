/*
 * Lists four pitch mode names, from "Key" at 0 to "Scale" at 3.
 */
#include "constants/PitchModeNames.h"

const juce::StringArray PitchModeNames { "Key", "Fixed", "Ratio", "Scale" };
