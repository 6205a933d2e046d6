/*
 * Defines two independent lists of filter names. An index belongs to one list only: 1 is "LPF24"
 * in the short names but "Bandpass" in the long ones.
 */
#include "constants/FilterTypeNames.h"

namespace FilterTypeNames
{
    const juce::StringArray FilterTypeShortNames { "LPF12", "LPF24", "HPF12", "HPF24" };

    const juce::StringArray FilterTypeLongNames { "Lowpass", "Bandpass",  "Highpass",  "Notch",
                                                  "Peak",    "Low Shelf", "High Shelf" };
}
