#pragma once

#include <juce_core/juce_core.h>

/** Names of percentage steps. Per-file copy, built at load, never changed. */
static const juce::StringArray PercentStepNames { "0%", "12.5%", "25%", "50%", "75%", "100%", "150%", "200%",
                                                  "300%", "400%", "600%", "800%" };
