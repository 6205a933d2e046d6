/*
 * Fills a Notification with fixed texts and the paper plane, and takes away the inherited Dismiss
 * button, leaving the user nothing to press.
 */
#include "notices/QRVIssueForcedVersionDownloadNotification.h"

namespace QRVIssues
{
    ForcedVersionDownloadNotification::ForcedVersionDownloadNotification (QRVProcessorInterface* processorInterface)
        : Notification (processorInterface, PaperPlaneIcon, "Download In Progress", "Please Wait", {})
    {
    }

    std::vector<IssueBase::ButtonDescription> ForcedVersionDownloadNotification::getButtonDescriptions() { return {}; }
}
