/*
 * Defines five pattern names, where the position in the list is the pattern number.
 */
#include "constants/PatternNames.h"

const juce::StringArray PatternNames { "Even", "Trigger", "Random", "Waves", "Strike" };
