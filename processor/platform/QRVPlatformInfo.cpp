#include "processor/platform/QRVPlatformInfo.h"

namespace
{
    QRVPlatformInfo::MachineDescription describeMachine()
    {
        QRVPlatformInfo::MachineDescription d;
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

namespace QRVPlatformInfo
{
    MachineDescription getMachineDescription()
    {
        // The machine does not change while the library is loaded, and reading it costs about a
        // millisecond (on Linux, /proc/cpuinfo twice) in every processor's construction.
        static const MachineDescription description = describeMachine();
        return description;
    }
}
