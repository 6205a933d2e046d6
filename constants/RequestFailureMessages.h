#pragma once

#include <juce_core/juce_core.h>

/**
    Response texts of a failed web-service request: a title line and an advice line joined by one
    line feed, with no line feed at the end.
*/
namespace RequestFailureMessages
{
    /** The response of a request that could not reach its server (status -1). */
    static const juce::String ConnectionFailureMessage { "Connection Failure\nPlease try again" };
    /** The response while the service is in maintenance. */
    static const juce::String MaintenanceModeMessage { "Maintenance Mode\nPlease try again later" };
    /** The response of a download whose destination file cannot be opened for writing (status -2). */
    static const juce::String PermissionsFailureMessage { "Permissions failure\nPlease check directory permissions" };
}
