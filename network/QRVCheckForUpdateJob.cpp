/*
 * Turns the service's latest-version record into stored settings, a prepared update folder and a
 * queued notice, all in one pass of check on a pool thread. The order matters: settings are
 * written before the version is compared, so a build that is up to date still records what it saw.
 * The folder is cleaned before the offer is queued, and a failed clean-up replaces the offer with
 * a permissions notice.
 */
#include "network/QRVCheckForUpdateJob.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "network/QRVInstallerFiles.h"
#include "notices/QRVIssueDiskPermissionsFailed.h"
#include "network/QRVIssueDownloadNewVersion.h"
#include "notices/QRVIssueInstallNewVersion.h"
#include "network/QRVUpdateService.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/state/QRVCheckedSave.h"

namespace
{
    constexpr const char* checkName = "UPDATE CHECK";
}

QRVCheckForUpdateJob::QRVCheckForUpdateJob (QRVProcessorInterface* processorInterface)
    : QRVThreadPoolJobBase ("Update Job"), QRVProcessorAccess (processorInterface)
{
    poolType = QRVThreadPoolType::primaryAction;
}

QRVCheckForUpdateJob::~QRVCheckForUpdateJob() = default;

juce::ThreadPoolJob::JobStatus QRVCheckForUpdateJob::runJob()
{
    check();
    return jobHasFinished;
}

void QRVCheckForUpdateJob::check()
{
    const auto record = QRVUpdateService::fetchLatestVersion (processor, checkName);

    if (! record.has_value())
        return;

    // Tested before the first write, so a record without a changelog leaves the settings as they
    // were.
    if (! record->hasChangelog)
    {
        QRVUpdateService::logFailure (processor, checkName, "\"changelog\" is missing or not a string");
        return;
    }

    // The fetch may have taken a while. This is the last point where a stop request is honoured;
    // from here on the job runs through.
    if (shouldExit())
        return;

    // A forced version that is missing, not a string or not a plain version forces nothing.
    setLastForcedVersion (processor,
                          record->lastForcedVersion.isNotEmpty() ? record->lastForcedVersion : juce::String ("0.0.0"));

    // The old value has to be read before it is overwritten, or newlySeen could never be true.
    // With 1.2.0 stored and 1.3.0 in the record, this run sees a new version and the next run does
    // not.
    const auto previouslyKnown = getLastKnownVersion (processor);
    setLastKnownVersion (processor, record->version);

    const bool newlySeen = isVersionOlder (previouslyKnown, record->version, false);
    // Build 1.2.0 with a stored forced version of 1.2.5 is forced; with the fallback "0.0.0" it is
    // not.
    const bool forced = isVersionOlder (thisBuildVersion, getLastForcedVersion (processor), false);

    if (! isVersionOlder (thisBuildVersion, record->version, false))
        return;

    const auto installer = QRVInstallerFiles::locate (record->version);

    if (installer == juce::File())
    {
        QRVUpdateService::logFailure (processor,
                                      checkName,
                                      "the version's folder would lie outside the Updates folder");
        return;
    }

    const auto folder = installer.getParentDirectory();
    folder.createDirectory();

    // Without a processor or a manager the folder is still prepared; just the notices are left
    // out.
    auto* notices = processor != nullptr ? processor->getActionableIssueManager() : nullptr;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        // Files of the current installer are kept, so one that is already downloaded can be
        // offered below.
        if (QRVInstallerFiles::belongsToInstaller (file, installer))
            continue;

        // A file that is gone by now counts as removed, even if the delete call itself failed.
        if (! file.deleteFile() && file.exists())
        {
            if (notices != nullptr)
                notices->addIssue (std::make_shared<QRVIssues::DiskPermissionsFailed> (processor, folder), true, true);

            return;
        }
    }

    QRVCheckedSave::replaceWithText (folder.getChildFile ("Changelog.txt"), record->changelog);

    if (notices == nullptr)
        return;

    // Decides the popup alone: a version that is neither forced nor new is still queued as a
    // notice.
    const bool showPopup = forced || newlySeen;

    if (QRVInstallerFiles::isReady (installer))
        notices->addIssue (
            std::make_shared<QRVIssues::InstallNewVersion> (processor, installer, record->version, forced),
            showPopup,
            true);
    else
        notices->addIssue (std::make_shared<QRVIssues::DownloadNewVersion> (processor, record->version, forced),
                           showPopup,
                           true);
}
