#pragma once

#include <juce_core/juce_core.h>

/** Names of filter types. Per-file copy, built at load, never changed. */
namespace FilterTypeNames
{
    static const juce::StringArray FilterTypeShortNames { "LPF12", "LPF24", "HPF12", "HPF24" };

    static const juce::StringArray FilterTypeLongNames { "Lowpass", "Bandpass", "Highpass", "Notch", "Peak",
                                                         "Low Shelf", "High Shelf" };
}
