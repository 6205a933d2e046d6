#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include "foundation/interfaces/QRVProcessorGate.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

/**
    The processor's background-job pools, and the bookkeeping they share: every queued job with the
    message to post when it has left its pool, in the order the jobs were added. The order of the
    operations is the order of their virtual slots.
*/
class QRVThreadPoolManagerInterface
{
public:
    QRVThreadPoolManagerInterface() = default;
    virtual ~QRVThreadPoolManagerInterface() = default;

    /** Queues the job (never null) on the pool of its type. A non-empty startMessageId is posted on
        the bus at once; a non-empty endMessageId once the job has left its pool. Any thread. */
    virtual void addJob (std::shared_ptr<QRVThreadPoolJobBase> job,
                         juce::String startMessageId,
                         juce::String endMessageId) = 0;

    /** Removes every job from every pool, asking running ones to exit and waiting a bounded time
        for them, then empties the job list. */
    virtual void stopAllJobs() = 0;

    /** Whether a pool still holds the job, waiting or running. */
    virtual bool isJobQueued (std::shared_ptr<QRVThreadPoolJobBase> job) = 0;

    /** The gate through which this processor's jobs reach it (QRVProcessorGate); the same object
        for the manager's whole life. Any thread. */
    std::shared_ptr<QRVProcessorGate> getProcessorGate() const { return processorGate; }

protected:
    struct JobEntry
    {
        std::shared_ptr<QRVThreadPoolJobBase> job;
        juce::String endMessageId;
    };

    juce::Array<JobEntry> jobList;
    juce::CriticalSection listLock;
    const std::shared_ptr<QRVProcessorGate> processorGate = std::make_shared<QRVProcessorGate>();

private:
    JUCE_DECLARE_NON_COPYABLE (QRVThreadPoolManagerInterface)
};
