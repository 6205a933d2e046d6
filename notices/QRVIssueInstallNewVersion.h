#pragma once

#include "notices/QRVIssueUpdateOffer.h"

namespace QRVIssues
{
    /**
        The offer to install a downloaded installer. Not forced: "New Update Available", "Ignore"
        and "Install"; forced: "Update Required" and "Install" alone. A forced one removes every
        queued "Download In Progress" notice when it is made. "Install" clears the ignored version
        and queues the restart confirmation.
    */
    class InstallNewVersion : public UpdateOffer
    {
    public:
        InstallNewVersion (QRVProcessorInterface* processorInterface,
                           juce::File installer,
                           juce::String offeredVersion,
                           bool isForcedUpdate);

        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;

        const juce::File& getInstallerFile() const noexcept { return installerFile; }

    private:
        void removeDownloadInProgressNotices();
        bool install();

        const juce::File installerFile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallNewVersion)
    };
}
