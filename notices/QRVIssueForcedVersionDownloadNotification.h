#pragma once

#include "notices/QRVIssueNotification.h"

namespace QRVIssues
{
    /** "Download In Progress", "Please Wait": a forced notice without buttons that stays queued
        while a forced update downloads; the forced install offer removes it. */
    class ForcedVersionDownloadNotification : public Notification
    {
    public:
        explicit ForcedVersionDownloadNotification (QRVProcessorInterface* processorInterface);

        /** None. */
        std::vector<ButtonDescription> getButtonDescriptions() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForcedVersionDownloadNotification)
    };
}
