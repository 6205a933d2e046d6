/*
 * Lists twelve percentage labels in rising order and uneven steps, from "0%" to "800%".
 */
#include "constants/PercentStepNames.h"

const juce::StringArray PercentStepNames { "0%",   "12.5%", "25%",  "50%",  "75%",  "100%",
                                           "150%", "200%",  "300%", "400%", "600%", "800%" };
