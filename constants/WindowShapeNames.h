#pragma once

#include <juce_core/juce_core.h>

/** Names of analysis window shapes. Per-file copy, built at load, never changed. */
static const juce::StringArray WindowShapeNames { "Tukey", "Hann", "Cosine", "Triangle", "BlackmanHarris",
                                                  "BlackmanNutall", "Gaussian" };
