/*
 * Defines four reading names, input before output and left before right, each with the text of its
 * variable name.
 */
#include "constants/MeterIds.h"

namespace MeterIds
{
    const juce::String INPUT_AMP_LEFT { "INPUT_AMP_LEFT" };
    const juce::String INPUT_AMP_RIGHT { "INPUT_AMP_RIGHT" };
    const juce::String OUTPUT_AMP_LEFT { "OUTPUT_AMP_LEFT" };
    const juce::String OUTPUT_AMP_RIGHT { "OUTPUT_AMP_RIGHT" };
}
