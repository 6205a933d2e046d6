#pragma once

#include "notices/QRVIssueNotification.h"

namespace QRVIssues
{
    /** "Update In Progress": asks the user to quit the host and continue with the installer. A
        forced update shows the warning icon and no button; otherwise the bell and "Dismiss". */
    class ForcedVersionInstallerPopup : public Notification
    {
    public:
        ForcedVersionInstallerPopup (QRVProcessorInterface* processorInterface, bool isForcedUpdate);

        std::vector<ButtonDescription> getButtonDescriptions() override;

    private:
        const bool forced;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForcedVersionInstallerPopup)
    };
}
