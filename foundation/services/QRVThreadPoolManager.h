#pragma once

#include <juce_events/juce_events.h>
#include <array>
#include <atomic>
#include <vector>
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/services/QRVJobPool.h"
#include "foundation/interfaces/QRVThreadPoolManagerInterface.h"

/**
    Runs background jobs on one QRVJobPool per pool type. A pool is created by the first job
    of its type (up to min(number of CPUs, 8) threads, at least one, named "Pool", started as its
    jobs need them) and destroyed by the first 100 ms timer tick that finds it without jobs; the
    timer stops when nothing is left.

    The manager holds the library's worker starter for its whole life, so the one thread that
    starts pool workers is made while the first processor is built, and queuing a job never creates
    a thread on the caller's thread (a host's thread building a processor).

    The manager shares ownership of a job until the job has left its pool, also when stopAllJobs
    gave up waiting for it, and a pool thread holds the job it runs, so no job is destroyed while a
    pool thread still runs it. Pool threads are never killed: shutting down asks running jobs to
    exit (they honour shouldExit()) and waits a bounded time; a job that ignores the request is
    left to finish on its detached thread.

    The processor goes through shutDown instead: it closes the processor's gate and leaves the jobs
    that can be abandoned (the requests, which may wait on the network for seconds) to finish on
    their own threads without waiting for them, so that destroying an instance never waits for
    the network.
*/
class QRVThreadPoolManager : public QRVThreadPoolManagerInterface,
                             public QRVProcessorAccess,
                             public juce::Timer
{
public:
    /** An empty manager: no pool, timer stopped. */
    explicit QRVThreadPoolManager (QRVProcessorInterface* processorInterface);

    /** Stops every job and destroys the pools once their threads are idle. */
    ~QRVThreadPoolManager() override;

    void addJob (std::shared_ptr<QRVThreadPoolJobBase> job,
                 juce::String startMessageId,
                 juce::String endMessageId) override;
    void stopAllJobs() override;
    bool isJobQueued (std::shared_ptr<QRVThreadPoolJobBase> job) override;

    /** What the processor calls as it goes, instead of stopAllJobs: closes the processor's gate
        (waiting for the passes in progress), removes every job and asks the running ones to exit,
        and waits (up to stopTimeoutMs per pool) only for the running jobs that cannot be
        abandoned. From then on the manager, down to its destructor, waits for no job that can be
        abandoned. The thread that destroys the processor. */
    void shutDown();

    /** Reaps jobs that have left their pools (posting their end messages), destroys idle pools and
        stops itself when no work is left. Message thread. */
    void timerCallback() override;

    /** The pool of that type, null when none exists. Message thread. */
    QRVJobPool* getPool (int poolType) const noexcept;

    /** The number of entries in the job list. */
    int getNumListedJobs() const;

    /** The most threads a new pool runs on a machine with that many logical processors. */
    static int getThreadCountForCpus (int numCpus) noexcept;

    /** How long stopAllJobs waits for the running jobs of one pool. */
    static constexpr int stopTimeoutMs = 4000;

private:
    /** Where the pools' failures go: the processor's log while its gate is open. */
    QRVJobPool::FailureReport makeFailureReport() const;
    bool isHeldByAnyPool (const QRVThreadPoolJobBase* job) const;
    void removeAllJobs (QRVJobPool::Waiting waiting);

    std::atomic<bool> shutting { false };

    // Declared first, so it outlives the pools, which hold it too.
    std::shared_ptr<QRVJobPool::Starter> workerStarter;

    std::array<std::atomic<QRVJobPool*>, QRVThreadPoolType::numTypes> pools {};

    // Jobs that stopAllJobs dropped from the list while a pool still ran them: kept alive until
    // they have left their pool.
    std::vector<std::shared_ptr<QRVThreadPoolJobBase>> draining;

    // Held while a pool is used outside the list lock (stopAllJobs) or destroyed, so neither
    // happens to a pool the other is using.
    juce::CriticalSection poolLifetimeLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVThreadPoolManager)
};
