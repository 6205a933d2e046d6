/*
 * Supplies Notification with fixed restart texts and lets one flag choose the icon and whether the
 * user can dismiss it.
 */
#include "notices/QRVIssueForcedVersionInstallerPopup.h"

namespace QRVIssues
{
    ForcedVersionInstallerPopup::ForcedVersionInstallerPopup (QRVProcessorInterface* processorInterface,
                                                              bool isForcedUpdate)
        : Notification (processorInterface,
                        isForcedUpdate ? WarningIcon : BellIcon,
                        "Update In Progress",
                        "Continue with installation after quitting your DAW.",
                        "Please quit your DAW now."),
          forced (isForcedUpdate)
    {
    }

    std::vector<IssueBase::ButtonDescription> ForcedVersionInstallerPopup::getButtonDescriptions()
    {
        // The flag decides only the icon and the button; isForced() is inherited from Notification
        // and answers true either way.
        if (forced)
            return {};

        return { dismissButton() };
    }
}
