#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

/**
    A set of up to numThreads worker threads (named "Pool") that run juce::ThreadPoolJob objects in
    the order they were added.

    Workers are started as the queued work needs them: a job that finds no idle worker starts one,
    until the pool has numThreads of them; they then stay until the pool stops. They are started by
    the library's one starter thread (see Starter), never by the thread that queues the job: creating
    a thread waits for any library that another thread is loading at that moment (the C runtime's
    TLS lock on Linux, the loader lock on Windows), and the first request loads the HTTP library on
    a worker while a host may be creating the next processor. A job queued before its worker has
    started simply waits for it.

    Unlike juce::ThreadPool it never kills a thread. Stopping asks the running jobs to exit
    (ThreadPoolJob::signalJobShouldExit) and waits a bounded time for the threads to return; a
    thread still busy after that is let go of, to finish its job and end on its own. A stop may also
    leave jobs that can be abandoned (QRVThreadPoolJobBase::canBeAbandoned) without waiting for them
    at all. The workers share ownership of the pool's state and of the job they run, so nothing they
    touch is freed under them, however long the job takes; and the library is pinned
    (QRVPlatformLibraryPin) as the starter's thread, the first of its own, starts, so that a host
    that unloads it never pulls the code from under a thread of it.

    The process's end waits for no worker: nothing a worker touches is destroyed as the process
    ends, and a worker that the end overtakes finishes the job it runs (which counts as told to
    exit by then) and parks, starting no other (see QRVProcessEnd and QRVPlatformExitHandlers). A
    pool registers nothing with the C runtime.

    A job that throws, and a worker thread that cannot be created, are reported through the
    pool's failure report, on the worker or on the starter thread: one line saying what failed
    and why.

    Threading: every member may be called from any thread except a worker of this pool, where
    stop() and the destructor would wait for themselves.
*/
class QRVJobPool
{
public:
    /** Receives the text of one failure: a job that threw, a worker that could not be created.
        Called on a worker or on the starter thread, outside the pool's lock, possibly after the
        pool has gone (by a worker left running). */
    using FailureReport = std::function<void (const juce::String& text)>;

    /** A pool of at most max (1, numThreads) workers; none runs until a job is queued. Failures
        go to reportFailure, or, without one, straight to the product's log file as ERROR records. */
    explicit QRVJobPool (int numThreads, FailureReport reportFailure = {});

    /** Stops the pool with stop (defaultStopTimeoutMs) unless stop() was called already. */
    ~QRVJobPool();

    /** Queues the job, and has a worker started for it when none is idle and the pool has room
        for one more. A job the pool already holds, or a null one, is ignored. Once stop() has
        been called, nothing more is queued. Never creates a thread on the calling thread. */
    void addJob (std::shared_ptr<juce::ThreadPoolJob> job);

    /** Whether the job is waiting or running in this pool. */
    bool contains (const juce::ThreadPoolJob* job) const;

    /** Jobs waiting or running. */
    int getNumJobs() const;

    /** The most worker threads the pool runs at once. */
    int getNumThreads() const noexcept { return numThreads; }

    /** Which running jobs a removal or a stop waits for. */
    enum class Waiting
    {
        forEveryJob,          ///< every running job
        forJobsThatMustFinish ///< the running jobs that cannot be abandoned
    };

    /** Drops every waiting job; when interruptRunningJobs, asks the running ones to exit. Then waits
        up to timeoutMs for the running jobs that `waiting` names to return. Returns true when none
        of them runs any more. */
    bool removeAllJobs (bool interruptRunningJobs, int timeoutMs, Waiting waiting = Waiting::forEveryJob);

    /** Removes every job as removeAllJobs (true, timeoutMs, waiting) does, then ends the workers and
        waits for them within the same bound (when only the jobs that must finish are waited for,
        neither is an idle worker, which returns on its own). A worker the starter has not started yet is not
        started any more, or, when it is being created just then, ends at once on its own; the stop
        never waits for the starter. Workers that are still busy after that are left running. Returns
        true when every started worker has ended and been joined. In a child forked from the
        process that made the pool, which has none of its workers, it touches nothing (the pool's
        lock may have been taken for good by one of them) and returns true at once. */
    bool stop (int timeoutMs, Waiting waiting = Waiting::forEveryJob);

    /** The job the calling thread runs for a pool of this kind, or null. */
    static juce::ThreadPoolJob* getCurrentJob() noexcept;

    /** How long the destructor waits when stop() was not called. */
    static constexpr int defaultStopTimeoutMs = 4000;

    /** The library's worker starter: one thread (named "Pool Starter") that creates the workers of
        every pool. It runs while anyone holds it: every pool does, and a processor's pool manager
        holds it for the processor's whole life, so that it is made once, early in the first
        processor's construction (before any job could be loading a library), and its thread is
        joined by whoever lets go of it last (in a child forked from the process that made it,
        which has none of its thread, it is kept instead). Making it pins the library. Before it
        starts its first worker it lets the message thread run what is queued there (at most a
        second), so that JUCE's timer thread, which the message thread starts, exists before any
        job loads a library. */
    struct Starter;

    /** The running starter, made (with its thread) when nobody holds one. */
    static std::shared_ptr<Starter> getStarter();

private:
    struct State;
    static void runWorker (std::shared_ptr<State> state, size_t index);
    static void startWorker (const std::shared_ptr<State>& state, size_t index);

    const int numThreads;
    std::shared_ptr<State> state;
    std::shared_ptr<Starter> starter;
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVJobPool)
};
