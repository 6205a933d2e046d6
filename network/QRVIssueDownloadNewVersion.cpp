/*
 * Offers a new version and, on "Download", hands a job to the thread pool. The forced flag, set at
 * construction, picks the wording and decides whether download also adds a notice.
 */
#include "network/QRVIssueDownloadNewVersion.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "network/QRVDownloadUpdateJob.h"
#include "notices/QRVIssueForcedVersionDownloadNotification.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThreadPoolManagerInterface.h"

namespace QRVIssues
{
    DownloadNewVersion::DownloadNewVersion (QRVProcessorInterface* processorInterface,
                                            juce::String offeredVersion,
                                            bool isForcedUpdate)
        : UpdateOffer (processorInterface, std::move (offeredVersion), isForcedUpdate)
    {
    }

    std::vector<IssueBase::ButtonDescription> DownloadNewVersion::getButtonDescriptions()
    {
        // The lambda captures this, so the button must not be pressed after the issue is gone.
        return offerButtons ({ "Download", [this] { return download(); } });
    }

    juce::String DownloadNewVersion::getTitle()
    {
        // The version named here is that of the running build, not the one on offer.
        return forced ? "Version " + juce::String (JucePlugin_VersionString) + " is unsupported."
                      : juce::String ("New Update Available");
    }

    juce::String DownloadNewVersion::getMessage()
    {
        return forced ? juce::String ("Please download and install the new version.")
                      : versionIsReadyText (" is ready to download.");
    }

    bool DownloadNewVersion::download()
    {
        clearLastIgnoredVersion (processor);

        if (processor == nullptr)
            return true;

        // The notice is added before the job, so it is already there however quickly the job ends.
        // A null manager merely skips its own step, and the result is true either way.
        if (forced)
            if (auto* notices = processor->getActionableIssueManager())
                notices->addIssue (std::make_shared<ForcedVersionDownloadNotification> (processor), false, false);

        if (auto* pools = processor->getThreadPoolManager())
            pools->addJob (std::make_shared<QRVDownloadUpdateJob> (processor), {}, {});

        return true;
    }
}
