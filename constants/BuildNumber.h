#pragma once

#include <juce_core/juce_core.h>

/** The build number as text; the log banner writes it right after the version and an "r". */
extern const juce::String BuildNumber;
