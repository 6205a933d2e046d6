/*
 * Defines two property identifiers by position, so their order has to stay.
 */
#include "constants/NodePropertyIds.h"

const std::vector<juce::Identifier> NodePropertyIds { "Bypassed", "SubPresetName" };
