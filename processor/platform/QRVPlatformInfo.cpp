#include "processor/platform/QRVPlatformInfo.h"

namespace QRVPlatformInfo
{
    MachineDescription getMachineDescription()
    {
        MachineDescription d;
        d.operatingSystem = juce::SystemStats::getOperatingSystemName().trim();
        d.cpu = (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim();

       #if JUCE_WINDOWS
        d.device = "Windows (Desktop)";
       #else
        d.device = "Linux (Desktop)";
       #endif

        return d;
    }
}
