#pragma once

#include <juce_core/juce_core.h>

/** The texts of the preset tag menu: four separate strings, not a list. One definition each,
    built at load in the order declared. */
namespace TagMenuTexts
{
    extern const juce::String NoTag;     ///< "No Tag"
    extern const juce::String AddTag;    ///< "Add Tag"
    extern const juce::String Favorites; ///< "Favorites"
    extern const juce::String All;       ///< "All"
}
