/*
 * Supplies one shared copy of each label to code including the header.
 */
#include "constants/TagMenuTexts.h"

namespace TagMenuTexts
{
    const juce::String NoTag { "No Tag" };
    const juce::String AddTag { "Add Tag" };
    const juce::String Favorites { "Favorites" };
    const juce::String All { "All" };
}
