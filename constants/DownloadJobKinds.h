#pragma once

#include <juce_core/juce_core.h>

/** Names of the six thread-pool types, indexed by the pool type a job carries. */
extern const juce::StringArray DownloadJobKinds;
