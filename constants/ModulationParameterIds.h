#pragma once

#include <juce_core/juce_core.h>

/**
    Modulation property names, five per product parameter in parameter order. Kept for the
    framework's saved-state vocabulary; nothing in this product reads them.
*/
extern const juce::StringArray ModulationParameterIds;
