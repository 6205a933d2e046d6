/*
 * Saw, Square and Multi sit at 1 to 3 soft, 4 to 6 stacked.
 */
#include "constants/WaveformNames.h"

const juce::StringArray WaveformNames { "Smooth",      "Soft Saw",       "Soft Square",  "Soft Multi",
                                        "Stacked Saw", "Stacked Square", "Stacked Multi" };
