#pragma once

#include <juce_core/juce_core.h>
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

/**
    The installer download that the "Download" button starts, a pool job ("Update Job", pool type
    0). It asks the service for the latest version again, works out whether it is forced, and then
    either offers the installer that is already there and ready (INSTALLER_DOWNLOAD_FINISHED and an
    InstallNewVersion notice with the popup) or downloads it (INSTALLER_DOWNLOAD_STARTED, then on
    success the same as a ready installer).

    The service's answer is checked before it is used: a JSON object, a "version" of three plain
    decimal numbers newer than this build, a "download_url_win" string that QRVDownloadAddress
    permits, and a path for it inside the Updates folder; anything else ends the job with a log
    line and no notice or message. The download itself is a QRVInstallerDownloadRequest: the old
    installer stays as it was unless a complete new one replaces it.

    Made on any thread, run once on a pool thread; its messages reach listeners on the message
    thread.
*/
class QRVDownloadUpdateJob : public QRVThreadPoolJobBase,
                             public QRVProcessorAccess
{
public:
    explicit QRVDownloadUpdateJob (QRVProcessorInterface* processorInterface);
    ~QRVDownloadUpdateJob() override;

    /** The time limit of the download, in milliseconds (QRVInstallerDownloadRequest's default
        until set). Set before the job is queued. */
    void setDownloadTimeLimit (int milliseconds) noexcept;

    /** The whole download; always answers jobHasFinished. */
    JobStatus runJob() override;

private:
    void download();
    void onInstallerReady (const juce::File& installer, const juce::String& version, bool forced);

    int downloadTimeLimitMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVDownloadUpdateJob)
};
