/*
 * Twelve ratio labels in rising order, with "1:1" at index 5.
 */
#include "constants/RatioStepNames.h"

const juce::StringArray RatioStepNames { "0:0",   "1:8", "1:4", "1:2", "1:1.5", "1:1",
                                         "1.5:1", "2:1", "3:1", "4:1", "6:1",   "8:1" };
