#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include "network/QRVLatestVersionRecord.h"

class QRVProcessorInterface;

/**
    The first step that the update check and the installer download share: ask the service for its
    latest-version record on the calling thread and read it. Used by the update jobs on their pool
    threads.
*/
namespace QRVUpdateService
{
    /** Performs an update request (its own time-outs, failure log and report to the request
        manager) and reads the answer. No record when the request did not succeed; no record and
        a logFailure line under `what` when it succeeded but its answer is not a usable record. */
    std::optional<QRVLatestVersionRecord> fetchLatestVersion (QRVProcessorInterface* processor,
                                                              const juce::String& what);

    /** Writes "<what> FAILED: <reason>" at WARN level to the processor's log. */
    void logFailure (QRVProcessorInterface* processor, const juce::String& what, const juce::String& reason);
}
