#include "constants/RequestFailureMessages.h"

namespace RequestFailureMessages
{
    const juce::String ConnectionFailureMessage { "Connection Failure\nPlease try again" };

    const juce::String MaintenanceModeMessage { "Maintenance Mode\nPlease try again later" };

    const juce::String PermissionsFailureMessage { "Permissions failure\nPlease check directory permissions" };
}
