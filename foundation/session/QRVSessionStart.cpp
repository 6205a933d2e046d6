/*
 * Collects four facts about the running process as strings and hands them to the request manager
 * as events; postEvents uses only the Facts it is given.
 */
#include "foundation/session/QRVSessionStart.h"

#include "foundation/platform/QRVPlatformLocale.h"
#include "foundation/logging/QRVWrapperTypeName.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"

namespace QRVSessionStart
{
    Facts describe (juce::AudioProcessor::WrapperType wrapperType)
    {
        Facts facts;
        // Inside a plug-in this path is the host's executable, not the plug-in's own binary.
        facts.host = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension();
        facts.operatingSystem = juce::SystemStats::getOperatingSystemName();
        facts.region = QRVPlatformLocale::getUserRegion();
        // The enum's numeric value is the index, so the table must follow the values of JUCE's
        // WrapperType.
        facts.wrapper = QRVWrapperTypeName[(int) wrapperType];
        return facts;
    }

    void postEvents (QRVRequestManagerInterface& requests, const Facts& facts)
    {
        requests.postEvent ("SESSION_START_DAW", facts.host);
        requests.postEvent ("SESSION_START_OS", facts.operatingSystem);
        requests.postEvent ("SESSION_START_REGION", facts.region);
        requests.postEvent ("SESSION_START_WRAPPER", facts.wrapper);
    }
}
