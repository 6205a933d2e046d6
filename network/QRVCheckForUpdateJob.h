#pragma once

#include <juce_core/juce_core.h>
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

/**
    The update check, a pool job ("Update Job", pool type 0): asks the service for the latest
    version, records the known and forced versions in the global settings, and for a version newer
    than this build prepares its folder in Updates (stale files removed, "Changelog.txt" written)
    and queues the offer: InstallNewVersion when a ready installer is there, DownloadNewVersion
    otherwise, asking for the popup when the version is forced or newly seen.

    What the service answers is checked before it is used: the record must be a JSON object whose
    "version" is three plain decimal numbers and whose "changelog" is a string; anything else ends
    the job with a log line and without touching settings, files or the queue. No path is used
    unless it lies inside the Updates folder.

    Made on any thread, run once on a pool thread; nothing of it runs on the message thread.
*/
class QRVCheckForUpdateJob : public QRVThreadPoolJobBase,
                             public QRVProcessorAccess
{
public:
    explicit QRVCheckForUpdateJob (QRVProcessorInterface* processorInterface);
    ~QRVCheckForUpdateJob() override;

    /** The whole check; always answers jobHasFinished. */
    JobStatus runJob() override;

private:
    void check();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCheckForUpdateJob)
};
