#pragma once

#include "notices/QRVIssueUpdateOffer.h"

namespace QRVIssues
{
    /**
        The offer to download a new version. Not forced: "New Update Available", "Ignore" and
        "Download"; forced: this build's version "is unsupported." and "Download" alone. "Download"
        clears the ignored version, queues a "Download In Progress" notice when forced and starts
        the installer download job.
    */
    class DownloadNewVersion : public UpdateOffer
    {
    public:
        DownloadNewVersion (QRVProcessorInterface* processorInterface,
                            juce::String offeredVersion,
                            bool isForcedUpdate);

        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;

    private:
        bool download();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadNewVersion)
    };
}
