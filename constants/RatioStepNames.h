#pragma once

#include <juce_core/juce_core.h>

/** Names of ratio steps. Per-file copy, built at load, never changed. */
static const juce::StringArray RatioStepNames { "0:0", "1:8", "1:4", "1:2", "1:1.5", "1:1", "1.5:1", "2:1",
                                                "3:1", "4:1", "6:1", "8:1" };
