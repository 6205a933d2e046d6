#pragma once

#include <juce_core/juce_core.h>

/** Names of the six thread-pool types, indexed by the pool type a job carries. */
static const juce::StringArray DownloadJobKinds {
    "Primary Action",
    "Primary Download",
    "Background Download",
    "Bulk Download Job",
    "Preset Content Download",
    "Local File Manipulation"
};
