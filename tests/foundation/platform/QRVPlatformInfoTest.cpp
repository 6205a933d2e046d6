#include <gtest/gtest.h>

#include "foundation/platform/QRVPlatformInfo.h"

// The machine facts come from one read of the system's CPU description, yet must be what
// juce::SystemStats reports: the log banner and the pool sizes were defined by JUCE's values.

TEST (QRVPlatformInfo, MachineFactsAreThoseJuceReports)
{
    const auto machine = QRVPlatformInfo::getMachineDescription();

    EXPECT_EQ (machine.operatingSystem, juce::SystemStats::getOperatingSystemName().trim());
    EXPECT_EQ (machine.cpu, (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim());
    EXPECT_EQ (QRVPlatformInfo::getNumCpus(), juce::jmax (1, juce::SystemStats::getNumCpus()));
}
