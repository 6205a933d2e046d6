#pragma once

#include <juce_core/juce_core.h>

/** A continuous range from 1 to 64 with JUCE's skew 0.3 (not symmetric): a normalised p maps to
    1 + 63 * p^(1 / 0.3). Per-file copy, built at load, never changed.
*/
static const juce::NormalisableRange<float> OneToSixtyFourRange { 1.0f, 64.0f, 0.0f, 0.3f, false };
