/*
 * Asks for confirmation between the install offer and the installer itself. Both answers queue a
 * successor before they return true: proceed() the quit-your-DAW notice, cancel() a fresh
 * InstallNewVersion. The installer file and version are kept here so that cancel() can build the
 * offer again.
 */
#include "notices/QRVIssueInstallNewVersionConfirm.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "notices/QRVIssueForcedVersionInstallerPopup.h"
#include "notices/QRVIssueInstallNewVersion.h"
#include "notices/QRVNetworkMessageIds.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/services/QRVDesktopShell.h"

namespace QRVIssues
{
    InstallNewVersionConfirm::InstallNewVersionConfirm (QRVProcessorInterface* processorInterface,
                                                        juce::File installer,
                                                        juce::String offeredVersion,
                                                        bool isForcedUpdate)
        : IssueBase (processorInterface),
          installerFile (std::move (installer)),
          version (std::move (offeredVersion)),
          forced (isForcedUpdate)
    {
    }

    std::vector<IssueBase::ButtonDescription> InstallNewVersionConfirm::getButtonDescriptions()
    {
        ButtonDescription continueButton { "Continue", [this] { return proceed(); } };

        if (forced)
            return { continueButton };

        return { { "Cancel", [this] { return cancel(); } }, continueButton };
    }

    juce::String InstallNewVersionConfirm::getTitle() { return "DAW Restart Required"; }
    juce::String InstallNewVersionConfirm::getMessage() { return "Please quit your DAW once installation begins."; }

    bool InstallNewVersionConfirm::proceed()
    {
        // The notice goes into the queue before the file browser opens. Without a processor it is
        // skipped, yet the installer is still revealed.
        if (processor != nullptr)
            if (auto* notices = processor->getActionableIssueManager())
                notices->addIssue (std::make_shared<ForcedVersionInstallerPopup> (processor, forced), false, false);

        QRVDesktopShell::revealFile (installerFile);
        return true;
    }

    bool InstallNewVersionConfirm::cancel()
    {
        // Pressing Install answered true for the earlier offer, so a new one takes its place with
        // the same file and version. The literal false matches this notice's flag, since Cancel
        // exists only when forced is false.
        if (processor != nullptr)
            if (auto* notices = processor->getActionableIssueManager())
                notices->addIssue (std::make_shared<InstallNewVersion> (processor, installerFile, version, false),
                                   false,
                                   false);

        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::hideActionableIssuePopup);
        return true;
    }
}
