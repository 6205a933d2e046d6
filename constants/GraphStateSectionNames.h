#pragma once

#include <juce_core/juce_core.h>

/**
    The six sections of the saved processor state ("App_State"). The loader applies them in this
    order, index 0 first; entry 4 is also the type of the global-properties tree.
*/
extern const juce::StringArray GraphStateSectionNames;
