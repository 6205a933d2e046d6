/*
 * Reuses ConnectionFailed and replaces only its title and message; everything else about the
 * notice follows that base class.
 */
#include "notices/QRVIssueMaintenanceMode.h"

namespace QRVIssues
{
    MaintenanceMode::MaintenanceMode (QRVProcessorInterface* processorInterface) : ConnectionFailed (processorInterface)
    {
    }

    juce::String MaintenanceMode::getTitle() { return "Maintenance Mode"; }
    juce::String MaintenanceMode::getMessage() { return "We're in maintenance mode, please try again later."; }
}
