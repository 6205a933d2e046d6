#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QRVRequestManagerInterface;

/**
    The usage events that the owner of a new session posts when it starts (see QRVSession): which
    host, operating system, region and plug-in format the session runs in.
*/
namespace QRVSessionStart
{
    /** The values of the four session-start events. */
    struct Facts
    {
        juce::String host;            ///< the host executable's file name without its extension
        juce::String operatingSystem; ///< juce::SystemStats::getOperatingSystemName()
        juce::String region;          ///< QRVPlatformLocale::getUserRegion()
        juce::String wrapper;         ///< the wrapper's name in QRVWrapperTypeName; empty for an unknown type
    };

    /** The facts of this process for a processor created by the given wrapper. */
    Facts describe (juce::AudioProcessor::WrapperType wrapperType);

    /** Posts "SESSION_START_DAW", "SESSION_START_OS", "SESSION_START_REGION" and
        "SESSION_START_WRAPPER", in this order, each with its value. Posting only hands the
        events to the request manager; nothing here waits for the network. */
    void postEvents (QRVRequestManagerInterface& requests, const Facts& facts);
}
