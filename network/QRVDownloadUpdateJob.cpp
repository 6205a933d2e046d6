/*
 * Fetches the version record anew, passes it through a chain of checks and ends with an installer
 * offered to the user. Each failed check logs its reason and leaves download at once, before a
 * message or notice goes out. A ready installer and a fresh download meet in onInstallerReady,
 * which posts the finished message and queues the notice.
 */
#include "network/QRVDownloadUpdateJob.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "network/QRVDownloadAddress.h"
#include "network/QRVInstallerDownloadRequest.h"
#include "network/QRVInstallerFiles.h"
#include "notices/QRVIssueInstallNewVersion.h"
#include "notices/QRVNetworkMessageIds.h"
#include "network/QRVUpdateService.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

namespace
{
    constexpr const char* downloadName = "INSTALLER DOWNLOAD";
}

QRVDownloadUpdateJob::QRVDownloadUpdateJob (QRVProcessorInterface* processorInterface)
    : QRVThreadPoolJobBase ("Update Job"),
      QRVProcessorAccess (processorInterface),
      downloadTimeLimitMs (QRVInstallerDownloadRequest::defaultTimeLimitMs)
{
    poolType = QRVThreadPoolType::primaryAction;
}

QRVDownloadUpdateJob::~QRVDownloadUpdateJob() = default;

void QRVDownloadUpdateJob::setDownloadTimeLimit (int milliseconds) noexcept { downloadTimeLimitMs = milliseconds; }

juce::ThreadPoolJob::JobStatus QRVDownloadUpdateJob::runJob()
{
    download();
    return jobHasFinished;
}

void QRVDownloadUpdateJob::download()
{
    const auto record = QRVUpdateService::fetchLatestVersion (processor, downloadName);

    if (! record.has_value())
        return;

    // Returns nothing, so "return refuse (...)" both logs the reason and ends the job's work in
    // one statement.
    const auto refuse = [this] (const juce::String& reason) {
        QRVUpdateService::logFailure (processor, downloadName, reason);
    };

    if (record->downloadUrl.isEmpty())
        return refuse ("\"download_url_win\" is missing or not a string");

    // Last stop check in this method before the settings are changed.
    if (shouldExit())
        return;

    // Unlike the check, a forced version that is not there leaves the stored one as it is.
    if (record->lastForcedVersion.isNotEmpty())
        setLastForcedVersion (processor, record->lastForcedVersion);

    // Uses the stored value, so a forced version recorded earlier still counts: build 1.2.0 with
    // 1.2.5 stored is forced even when this record names none.
    const bool forced = isVersionOlder (thisBuildVersion, getLastForcedVersion (processor), false);

    if (! isVersionOlder (thisBuildVersion, record->version, false))
        return refuse ("\"version\" is not newer than this build");

    const auto installer = QRVInstallerFiles::locate (record->version);

    if (installer == juce::File())
        return refuse ("the installer would lie outside the Updates folder");

    // Comes before the look at the disk, so a record with a refused address offers nothing, even
    // if its installer is already there.
    if (! QRVDownloadAddress::isPermitted (record->downloadUrl))
        return refuse ("\"download_url_win\" is not an https address");

    // On this path listeners get the finished message without a started one before it.
    if (QRVInstallerFiles::isReady (installer))
        return onInstallerReady (installer, record->version, forced);

    // The request lives on this stack frame and is run by the direct call below, not queued, so
    // the callback's captured this is valid while it runs.
    QRVInstallerDownloadRequest request (processor);
    request.initialize (record->downloadUrl, "Installer", installer);
    request.setTimeLimit (downloadTimeLimitMs);
    // Installer, version and forced are captured by value, so the callback does not depend on the
    // record.
    request.onSuccess = [this, installer, version = record->version, forced] (int, const juce::String&) {
        onInstallerReady (installer, version, forced);
    };

    // Posted ahead of the run, because a successful run posts the finished message from within its
    // callback.
    QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::installerDownloadStarted);
    request.runJob();
}

void QRVDownloadUpdateJob::onInstallerReady (const juce::File& installer, const juce::String& version, bool forced)
{
    QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::installerDownloadFinished);

    // The message above goes out either way; the notice needs a processor with a manager. It asks
    // for the popup every time, unlike the check, which does so for a forced or newly seen
    // version.
    if (processor != nullptr)
        if (auto* notices = processor->getActionableIssueManager())
            notices->addIssue (std::make_shared<QRVIssues::InstallNewVersion> (processor, installer, version, forced),
                               true,
                               true);
}
