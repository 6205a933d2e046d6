#pragma once

#include <juce_core/juce_core.h>

/** The lines of the log banner that describe the machine the plug-in runs on. */
namespace QRVPlatformInfo
{
    struct MachineDescription
    {
        juce::String operatingSystem;  ///< the operating system's name, trimmed
        juce::String cpu;              ///< CPU vendor and model, trimmed (the vendor alone without a model)
        juce::String device;           ///< the kind of platform: "Windows (Desktop)" on Windows
    };

    /** This machine's description, read once per loaded library. Any thread. */
    MachineDescription getMachineDescription();
}
