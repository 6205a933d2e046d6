#pragma once

#include <juce_core/juce_core.h>

/** Names of pitch modes. Per-file copy, built at load, never changed. */
static const juce::StringArray PitchModeNames { "Key", "Fixed", "Ratio", "Scale" };
