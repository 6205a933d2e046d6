/*
 * Describes the machine from values read once and then kept in function-local statics. cpuFacts()
 * holds the single CPU reading that both the description's CPU text and getNumCpus() draw on. The
 * build decides whether that reading comes from one pass over /proc/cpuinfo or from
 * juce::SystemStats.
 */
#include "foundation/platform/QRVPlatformInfo.h"

namespace
{
    struct CpuFacts
    {
        juce::String vendor, model;
        int numCpus = 1;
    };

#if JUCE_LINUX
    /** The value of the last line of the key in /proc/cpuinfo's lines, as JUCE looks keys up. */
    juce::String lastValueOf (const juce::StringArray& lines, const char* key)
    {
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (key))
                return lines[i].fromFirstOccurrenceOf (":", false, false).trim();

        return {};
    }

    CpuFacts readCpuFacts()
    {
        juce::StringArray lines;
        juce::File ("/proc/cpuinfo").readLines (lines);

        CpuFacts facts;
        facts.model = lastValueOf (lines, "model name");
        facts.vendor = lastValueOf (lines, "vendor_id");

        if (facts.vendor.isEmpty())
            facts.vendor = facts.model;

        // The entries are numbered from 0, so a last "processor" line of 7 gives 8. Without such a
        // line the empty text reads as 0 and the count is 1.
        facts.numCpus = lastValueOf (lines, "processor").getIntValue() + 1;
        return facts;
    }
#else
    CpuFacts readCpuFacts()
    {
        return { juce::SystemStats::getCpuVendor(), juce::SystemStats::getCpuModel(), juce::SystemStats::getNumCpus() };
    }
#endif

    const CpuFacts& cpuFacts()
    {
        // The language runs this initialiser once even when several threads arrive together; the
        // others wait for it.
        static const CpuFacts facts = readCpuFacts();
        return facts;
    }

    QRVPlatformInfo::MachineDescription describeMachine()
    {
        QRVPlatformInfo::MachineDescription d;
        d.operatingSystem = juce::SystemStats::getOperatingSystemName().trim();
        // The trim drops the joining space when the vendor or the model is empty.
        d.cpu = (cpuFacts().vendor + " " + cpuFacts().model).trim();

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
        static const MachineDescription description = describeMachine();
        return description;
    }

    int getNumCpus() { return juce::jmax (1, cpuFacts().numCpus); }
}
