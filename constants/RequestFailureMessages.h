#pragma once

#include <juce_core/juce_core.h>

/**
    Response texts of a failed web-service request: a title line and an advice line joined by one
    line feed, with no line feed at the end. Never destroyed: a request still running as the
    process ends may read them after every static object has gone.
*/
namespace RequestFailureMessages
{
    /** The response of a request that could not reach its server (status -1). */
    extern const juce::String ConnectionFailureMessage;
    /** The response while the service is in maintenance. */
    extern const juce::String MaintenanceModeMessage;
    /** The response of a download whose destination file cannot be opened for writing (status -2). */
    extern const juce::String PermissionsFailureMessage;
}
