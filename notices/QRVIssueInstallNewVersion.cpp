/*
 * Turns a downloaded installer into an offer and, on Install, hands over to the confirmation step.
 * The file, version and forced flag travel with the new notice, because the confirmation needs
 * them to reveal the installer or to rebuild this offer on Cancel. UpdateOffer supplies the icon,
 * the Ignore button and the test for showing.
 */
#include "notices/QRVIssueInstallNewVersion.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "notices/QRVIssueForcedVersionDownloadNotification.h"
#include "notices/QRVIssueInstallNewVersionConfirm.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

namespace QRVIssues
{
    InstallNewVersion::InstallNewVersion (QRVProcessorInterface* processorInterface,
                                          juce::File installer,
                                          juce::String offeredVersion,
                                          bool isForcedUpdate)
        : UpdateOffer (processorInterface, std::move (offeredVersion), isForcedUpdate),
          installerFile (std::move (installer))
    {
        if (forced)
            removeDownloadInProgressNotices();
    }

    void InstallNewVersion::removeDownloadInProgressNotices()
    {
        // Without a processor or a notice queue there is nothing to clear. Queued notices are
        // recognised by their type, so their texts may change freely.
        auto* notices = processor != nullptr ? processor->getActionableIssueManager() : nullptr;

        if (notices == nullptr)
            return;

        for (auto& queued : notices->getIssues())
            if (dynamic_cast<ForcedVersionDownloadNotification*> (queued.get()) != nullptr)
                notices->removeIssue (queued);
    }

    std::vector<IssueBase::ButtonDescription> InstallNewVersion::getButtonDescriptions()
    {
        return offerButtons ({ "Install", [this] { return install(); } });
    }

    juce::String InstallNewVersion::getTitle() { return forced ? "Update Required" : "New Update Available"; }

    juce::String InstallNewVersion::getMessage()
    {
        return forced ? juce::String ("Please install the new version.") : versionIsReadyText (" is ready to install.");
    }

    bool InstallNewVersion::install()
    {
        // Resetting the ignored version to 0.0.0 lets the offer pass shouldShow() again if the
        // user cancels the confirmation: with 1.4.0 known, 0.0.0 is older.
        clearLastIgnoredVersion (processor);

        if (processor != nullptr)
            if (auto* notices = processor->getActionableIssueManager())
                notices->addIssue (
                    std::make_shared<InstallNewVersionConfirm> (processor, installerFile, version, forced),
                    false,
                    false);

        return true;
    }
}
