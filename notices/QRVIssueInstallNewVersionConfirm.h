#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /**
        "DAW Restart Required": the last question before the installer is shown to the user.
        "Continue" queues the "Update In Progress" notice and reveals the installer in the system's
        file browser (the user runs it after quitting the host); "Cancel", offered only when the
        update is not forced, queues the install offer again and hides the popup. Never forced
        itself, so it does not push a forced notice aside.
    */
    class InstallNewVersionConfirm : public IssueBase
    {
    public:
        InstallNewVersionConfirm (QRVProcessorInterface* processorInterface,
                                  juce::File installer,
                                  juce::String offeredVersion,
                                  bool isForcedUpdate);

        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;

    private:
        bool proceed();
        bool cancel();

        const juce::File installerFile;
        const juce::String version;
        const bool forced;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallNewVersionConfirm)
    };
}
