#include "constants/RequestFailureMessages.h"

namespace RequestFailureMessages
{
    const juce::String ConnectionFailureMessage { "Connection Failure\nPlease try again" };

    const juce::String MaintenanceModeMessage { "Maintenance Mode\nPlease try again later" };

    const juce::String PermissionsFailureMessage { "Permissions failure\nPlease check directory permissions" };

    // Each text's shared storage is held by a copy never destroyed: the texts stay objects (bound
    // by reference during other files' initialisation), and a request that a process's end
    // overtakes copies storage that the texts' destructors cannot free.
    extern const juce::String* const textsOutliveTheProcess[3]; // kept, so that they stay reachable
    const juce::String* const textsOutliveTheProcess[3] = { new juce::String (ConnectionFailureMessage),
                                                            new juce::String (MaintenanceModeMessage),
                                                            new juce::String (PermissionsFailureMessage) };
}
