#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Properties of a processing node's state tree: 0 "Bypassed" (the node's bypass flag), 1 "SubPresetName". */
extern const std::vector<juce::Identifier> NodePropertyIds;
