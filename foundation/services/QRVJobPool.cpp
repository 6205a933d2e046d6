#include "foundation/services/QRVJobPool.h"
#include "foundation/logging/QRVExceptionText.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include "foundation/platform/QRVPlatformPerProcessLock.h"
#include "foundation/interfaces/QRVProcessEnd.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

namespace
{
    thread_local juce::ThreadPoolJob* currentJob = nullptr;

    using Clock = std::chrono::steady_clock;

#if ! JUCE_WINDOWS
    pid_t thisProcess() { return ::getpid(); }
#else
    int thisProcess() { return 0; }
#endif

    /** Guards which starter the pools share. Made as the module loads; a child forked while
        another thread of its parent held it makes it again on first use. */
    QRVPlatformPerProcessLock<std::mutex> starterLock;
}

struct QRVJobPool::State
{
    // The process that made the pool: a child forked from it has the state, perhaps with its lock
    // taken for good by a thread it lacks, and none of the workers.
    const decltype (thisProcess()) owner = thisProcess();

    mutable std::mutex mutex;
    std::condition_variable workAvailable; // a job was queued, or the pool stops
    std::condition_variable jobLeft;       // a running job returned, or a worker ended or was dropped
    FailureReport reportFailure;           // set once, before any worker exists

    std::deque<std::shared_ptr<juce::ThreadPoolJob>> waiting;
    std::vector<std::shared_ptr<juce::ThreadPoolJob>> running;
    std::vector<const juce::ThreadPoolJob*> removedWhileRunning; // not to be queued again
    std::vector<std::thread> threads;                            // per worker slot; empty until its worker has started
    std::vector<bool> ended; // per worker slot: its loop has returned, or it never starts
    enum class Work
    {
        none,
        abandonable,
        mustFinish
    };
    std::vector<Work> work;      // per worker slot: what its current job is
    std::vector<bool> requested; // per worker slot: handed to the starter, and not handed back
    size_t numIdle = 0;          // requested workers without a job, started or not
    bool stopping = false;
    bool threadsCollected = false; // stop() has taken the threads: a later start lets go of its own

    bool holds (const juce::ThreadPoolJob* job) const
    {
        const auto matches = [job] (const auto& held) { return held.get() == job; };
        return std::any_of (waiting.begin(), waiting.end(), matches)
               || std::any_of (running.begin(), running.end(), matches);
    }

    static bool mayBeAbandoned (const juce::ThreadPoolJob& job)
    {
        auto* ours = dynamic_cast<const QRVThreadPoolJobBase*> (&job);
        return ours != nullptr && ours->canBeAbandoned();
    }

    bool anyRunningJobToWaitFor (Waiting which) const
    {
        return std::any_of (running.begin(), running.end(), [which] (const auto& job) {
            return which == Waiting::forEveryJob || ! mayBeAbandoned (*job);
        });
    }

    // A worker the starter has not handed over yet is not waited for: once the threads are
    // collected it is let go of as soon as it exists, and it only returns, as the pool stops.
    // When only the jobs that must finish are waited for, neither is a worker that runs none: an
    // idle one only has to return, which it can do on its own once let go of.
    bool allStartedWorkersEnded (Waiting which) const
    {
        for (size_t i = 0; i < threads.size(); ++i)
            if (threads[i].joinable() && ! ended[i] && (which == Waiting::forEveryJob || work[i] == Work::mustFinish))
                return false;

        return true;
    }
};

//==============================================================================
/** The starter the pools share while any holds it. Not a function's static: a child forked while
    another thread made one would find its guard taken for good. */
static std::weak_ptr<QRVJobPool::Starter> runningStarter;

//==============================================================================
struct QRVJobPool::Starter
{
    Starter() : thread ([this] { run(); }) {}

    // The process whose thread this is: a forked child has the object but not the thread.
    const decltype (thisProcess()) owner = thisProcess();

    ~Starter()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }

        requested.notify_all();

        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }

    void post (std::function<void()> request)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (std::move (request));
        }

        requested.notify_one();
    }

private:
    void run()
    {
        juce::Thread::setCurrentThreadName ("Pool Starter");
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            requested.wait (lock, [this] { return quitting || ! requests.empty(); });

            // Requests still queued when the last holder lets go belong to stopped pools: each one
            // only marks its worker as never started, so they are run before the end.
            if (requests.empty())
                return;

            if (std::exchange (firstRequest, false))
                letTheMessageThreadCatchUp (lock);

            auto request = std::move (requests.front());
            requests.pop_front();
            lock.unlock();
            request();
            lock.lock();
        }
    }

    // Before the first worker starts, lets the message thread run what was posted before the first
    // request: JUCE starts its timer thread from there (the pool manager starts its timer before
    // it queues a job), and that thread creation must not overlap the HTTP library's load, which
    // the first request does on its worker. Bounded, for a message thread that does not run.
    void letTheMessageThreadCatchUp (std::unique_lock<std::mutex>& lock)
    {
        auto caughtUp = std::make_shared<std::atomic<bool>> (false);

        if (! juce::MessageManager::callAsync ([caughtUp] { caughtUp->store (true); }))
            return;

        const auto deadline = Clock::now() + std::chrono::milliseconds (1000);

        while (! quitting && ! caughtUp->load() && Clock::now() < deadline)
            requested.wait_for (lock, std::chrono::milliseconds (2));
    }

    std::mutex mutex;
    std::condition_variable requested;
    std::deque<std::function<void()>> requests;
    bool quitting = false;
    bool firstRequest = true;
    std::thread thread; // last: it starts running in the constructor
};

std::shared_ptr<QRVJobPool::Starter> QRVJobPool::getStarter()
{
    const std::lock_guard<std::mutex> lock (starterLock.get());
    auto starter = runningStarter.lock();

    if (starter == nullptr || starter->owner != thisProcess())
    {
        // The first thread of the module's own: from now on the module stays loaded, so that no
        // thread of it ever runs into code a host has unloaded.
        QRVPlatformLibraryPin::pinThisModule();

        // A forked child that lets go of the last hold on its copy keeps it: its thread is the
        // parent's, its lock and its condition may be held for good by that thread, and joining
        // the one or destroying the other would wait for it.
        starter = std::shared_ptr<Starter> (new Starter(), [] (Starter* made) {
            if (made->owner == thisProcess())
                delete made;
        });
        runningStarter = starter;
    }

    return starter;
}

//==============================================================================
QRVJobPool::QRVJobPool (int threadCount, FailureReport reportFailure)
    : numThreads (juce::jmax (1, threadCount)), state (std::make_shared<State>()), starter (getStarter())
{
    if (reportFailure == nullptr)
        reportFailure = [] (const juce::String& text) {
            appendLogLine (formatLogLine (text, QRVLogLevel::error, std::nullopt, std::nullopt));
        };

    state->reportFailure = std::move (reportFailure);
    state->threads.resize ((size_t) numThreads);
    state->ended.assign ((size_t) numThreads, false);
    state->work.assign ((size_t) numThreads, State::Work::none);
    state->requested.assign ((size_t) numThreads, false);
}

QRVJobPool::~QRVJobPool()
{
    if (! stopped)
        stop (defaultStopTimeoutMs);
}

void QRVJobPool::startWorker (const std::shared_ptr<State>& state, size_t index)
{
    bool dropped = false;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        dropped = state->stopping;
    }

    // Created outside the pool's lock: this may wait for a library being loaded elsewhere.
    std::thread thread;
    bool failed = false;

    if (! dropped)
    {
        try
        {
            thread = std::thread (runWorker, state, index);
        }
        catch (const std::system_error& e)
        {
            // Out of threads: the jobs wait for the workers that run, and a later job asks again.
            state->reportFailure ("THREAD POOL COULD NOT START A WORKER THREAD: " + juce::String::fromUTF8 (e.what())
                                  + "; ITS JOBS WAIT FOR A LATER WORKER");
            failed = true;
        }
    }

    {
        const std::lock_guard<std::mutex> lock (state->mutex);

        if (failed)
        {
            // The slot goes back, so that a later job can ask for its worker again; kept, it would
            // leave a pool whose every creation once failed without a worker for good.
            --state->numIdle;
            state->requested[index] = false;
        }
        else if (dropped)
        {
            --state->numIdle;
            state->ended[index] = true;
        }
        else if (state->threadsCollected)
        {
            // The worker has seen the stop and only returns, on its own.
            thread.detach();
        }
        else
        {
            state->threads[index] = std::move (thread);
        }

        state->jobLeft.notify_all();
    }
}

void QRVJobPool::runWorker (std::shared_ptr<State> state, size_t index)
{
    juce::Thread::setCurrentThreadName ("Pool");
    QRVProcessEnd::markThisThreadAsAWorker();
    std::unique_lock<std::mutex> lock (state->mutex);

    for (;;)
    {
        state->workAvailable.wait (lock, [&] { return state->stopping || ! state->waiting.empty(); });

        if (state->stopping)
            break;

        auto job = std::move (state->waiting.front());
        state->waiting.pop_front();
        state->running.push_back (job);
        state->work[index] = State::mayBeAbandoned (*job) ? State::Work::abandonable : State::Work::mustFinish;
        --state->numIdle;
        lock.unlock();

        auto status = juce::ThreadPoolJob::jobHasFinished;
        currentJob = job.get();
        QRVProcessEnd::parkIfOvertaken(); // no job starts once the process has begun to end

        // An exception escaping a worker would end the host.
        try
        {
            status = job->runJob();
        }
        catch (...)
        {
            state->reportFailure ("JOB " + job->getJobName()
                                  + " STOPPED BY AN EXCEPTION: " + describeCurrentException());
        }

        currentJob = nullptr;
        QRVProcessEnd::parkIfOvertaken(); // no further work for a process that is ending
        lock.lock();

        state->running.erase (std::find (state->running.begin(), state->running.end(), job));
        state->work[index] = State::Work::none;
        ++state->numIdle;
        auto removed = std::find (state->removedWhileRunning.begin(), state->removedWhileRunning.end(), job.get());
        const bool wasRemoved = removed != state->removedWhileRunning.end();

        if (wasRemoved)
            state->removedWhileRunning.erase (removed);

        if (status == juce::ThreadPoolJob::jobNeedsRunningAgain && ! wasRemoved && ! state->stopping
            && ! job->shouldExit())
        {
            state->waiting.push_back (job);
            state->workAvailable.notify_one();
        }

        state->jobLeft.notify_all();

        // The job may be the last reference to itself; it is released outside the lock.
        lock.unlock();
        job.reset();
        lock.lock();
    }

    state->ended[index] = true;
    state->jobLeft.notify_all();
}

void QRVJobPool::addJob (std::shared_ptr<juce::ThreadPoolJob> job)
{
    if (job == nullptr)
        return;

    bool startWorkerForIt = false;
    size_t index = 0;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);

        if (state->stopping || state->holds (job.get()))
            return;

        state->waiting.push_back (std::move (job));

        const auto freeSlot = std::find (state->requested.begin(), state->requested.end(), false);

        if (state->numIdle < state->waiting.size() && freeSlot != state->requested.end())
        {
            startWorkerForIt = true;
            index = (size_t) std::distance (state->requested.begin(), freeSlot);
            *freeSlot = true;
            ++state->numIdle;
        }

        state->workAvailable.notify_one();
    }

    if (startWorkerForIt)
        starter->post ([s = state, index] { startWorker (s, index); });
}

bool QRVJobPool::contains (const juce::ThreadPoolJob* job) const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return job != nullptr && state->holds (job);
}

int QRVJobPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return (int) (state->waiting.size() + state->running.size());
}

bool QRVJobPool::removeAllJobs (bool interruptRunningJobs, int timeoutMs, Waiting waiting)
{
    std::deque<std::shared_ptr<juce::ThreadPoolJob>> dropped;
    std::vector<std::shared_ptr<juce::ThreadPoolJob>> toInterrupt;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        dropped.swap (state->waiting);

        for (auto& job : state->running)
        {
            if (std::find (state->removedWhileRunning.begin(), state->removedWhileRunning.end(), job.get())
                == state->removedWhileRunning.end())
                state->removedWhileRunning.push_back (job.get());

            if (interruptRunningJobs)
                toInterrupt.push_back (job);
        }
    }

    // The exit listeners of a job may take locks of their own: they are called outside the pool's.
    for (auto& job : toInterrupt)
        job->signalJobShouldExit();

    toInterrupt.clear();
    dropped.clear();

    std::unique_lock<std::mutex> lock (state->mutex);
    return state->jobLeft.wait_until (lock, Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [&] {
        return ! state->anyRunningJobToWaitFor (waiting);
    });
}

bool QRVJobPool::stop (int timeoutMs, Waiting waiting)
{
    stopped = true;

    // A pool that a forked child inherited has none of its workers in the child, and its lock may
    // have been taken for good by one of them: the child lets go of it untouched. Its state is
    // kept for good, as its worker threads' objects cannot be destroyed in the child.
    if (state->owner != thisProcess())
    {
        (void) new std::shared_ptr<State> (state);
        return true;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->stopping = true;
        state->workAvailable.notify_all();
    }

    removeAllJobs (true, timeoutMs, waiting);

    std::vector<std::thread> finished;
    bool allEnded = false, anyBusy = false;

    {
        std::unique_lock<std::mutex> lock (state->mutex);
        state->jobLeft.wait_until (lock, deadline, [&] { return state->allStartedWorkersEnded (waiting); });
        allEnded = state->allStartedWorkersEnded (Waiting::forEveryJob);
        state->threadsCollected = true;

        for (size_t i = 0; i < state->threads.size(); ++i)
        {
            if (! state->threads[i].joinable())
                continue;

            if (state->ended[i])
            {
                finished.push_back (std::move (state->threads[i]));
            }
            else
            {
                // A worker whose job ignores the exit request, or was not waited for, keeps the
                // shared state and its job alive and ends on its own once the job returns. The
                // module stays loaded under it (pinned as the starter started).
                state->threads[i].detach();
                anyBusy = true;
            }
        }
    }

    // A worker that has ended its loop only has to return: joining it is quick.
    for (auto& thread : finished)
        thread.join();

    return allEnded && ! anyBusy;
}

juce::ThreadPoolJob* QRVJobPool::getCurrentJob() noexcept { return currentJob; }
