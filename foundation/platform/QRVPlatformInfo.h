#pragma once

#include <juce_core/juce_core.h>

/**
    What the plug-in reports and sizes by about the machine it runs on: the log banner's machine
    lines and the number of logical CPUs the thread pools are sized by.

    Every value is read once per loaded library. On Linux JUCE reads /proc/cpuinfo again for each
    of them (six times for the vendor, the model and the CPU count, and the kernel works out every
    CPU's clock for each read); here one read gives them all, with JUCE's own rules (the last line
    of a key counts; the vendor falls back to the model name), so the values are the ones
    juce::SystemStats gives. Elsewhere they come from juce::SystemStats.

    Threading: any thread.
*/
namespace QRVPlatformInfo
{
    struct MachineDescription
    {
        juce::String operatingSystem; ///< the operating system's name, trimmed
        juce::String cpu;             ///< CPU vendor and model, trimmed (the vendor alone without a model)
        juce::String device;          ///< the kind of platform: "Windows (Desktop)" on Windows
    };

    /** This machine's description. */
    MachineDescription getMachineDescription();

    /** The number of logical CPUs, as juce::SystemStats::getNumCpus() counts them (at least 1). */
    int getNumCpus();
}
