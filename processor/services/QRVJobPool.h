#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/**
    A fixed set of worker threads (named "Pool") that run juce::ThreadPoolJob objects in the order
    they were added.

    Unlike juce::ThreadPool it never kills a thread. Stopping asks the running jobs to exit
    (ThreadPoolJob::signalJobShouldExit) and waits a bounded time for the threads to return; a
    thread still busy after that is detached and left to finish its job on its own. The workers
    share ownership of the pool's state and of the job they run, so nothing they touch is freed
    under them, however long the job takes.

    Threading: every member may be called from any thread except a worker of this pool, where
    stop() and the destructor would wait for themselves.
*/
class QRVJobPool
{
public:
    /** Starts max (1, numThreads) workers. */
    explicit QRVJobPool (int numThreads);

    /** Stops the pool with stop (defaultStopTimeoutMs) unless stop() was called already. */
    ~QRVJobPool();

    /** Queues the job. A job the pool already holds, or a null one, is ignored. Once stop() has
        been called, nothing more is queued. */
    void addJob (std::shared_ptr<juce::ThreadPoolJob> job);

    /** Whether the job is waiting or running in this pool. */
    bool contains (const juce::ThreadPoolJob* job) const;

    /** Jobs waiting or running. */
    int getNumJobs() const;

    /** The number of worker threads the pool was made with. */
    int getNumThreads() const noexcept      { return numThreads; }

    /** Drops every waiting job; when interruptRunningJobs, asks the running ones to exit. Then waits
        up to timeoutMs for the running jobs to return. Returns true when none runs any more. */
    bool removeAllJobs (bool interruptRunningJobs, int timeoutMs);

    /** Removes every job as removeAllJobs (true, timeoutMs) does, then ends the workers and waits
        for them within the same bound. Workers that are still busy then are detached. Returns
        true when every worker has ended and been joined. */
    bool stop (int timeoutMs);

    /** The job the calling thread runs for a pool of this kind, or null. */
    static juce::ThreadPoolJob* getCurrentJob() noexcept;

    /** How long the destructor waits when stop() was not called. */
    static constexpr int defaultStopTimeoutMs = 4000;

private:
    struct State;
    static void runWorker (std::shared_ptr<State> state, size_t index);

    const int numThreads;
    std::shared_ptr<State> state;
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVJobPool)
};
