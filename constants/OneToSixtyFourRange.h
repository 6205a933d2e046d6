#pragma once

#include <juce_core/juce_core.h>

/** A continuous range from 1 to 64 with JUCE's skew 0.3 (not symmetric): a normalised p maps to
    1 + 63 * p^(1 / 0.3). One definition for the library, built at load, never changed.
*/
extern const juce::NormalisableRange<float> OneToSixtyFourRange;
