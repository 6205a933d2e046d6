/*
 * Seven window names, from "Tukey" at index 0 to "Gaussian" at 6.
 */
#include "constants/WindowShapeNames.h"

const juce::StringArray WindowShapeNames { "Tukey",          "Hann",           "Cosine",  "Triangle",
                                           "BlackmanHarris", "BlackmanNutall", "Gaussian" };
