#include "foundation/services/QRVJobPool.h"
#include "foundation/logging/QRVExceptionText.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include "foundation/interfaces/QRVProcessorGate.h"
#include "foundation/interfaces/QRVProcessEnd.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
#include <new>
#include <pthread.h>
#include <unistd.h>
#endif

namespace
{
    thread_local juce::ThreadPoolJob* currentJob = nullptr;

    using Clock = std::chrono::steady_clock;

    /** The threads of every pool that were let go of without a join: workers left running when
        their pool stopped, and workers that ended just as it stopped. Each is joined once its
        loop has ended (by the next stop that leaves one, or by the exit wait), so that a worker
        counts as gone only when its thread has finished its own teardown too: the per-thread
        clean-up that libraries such as the TLS library run as a thread ends. */
    struct LeftRunning
    {
        struct Worker
        {
            std::thread thread;
            bool ended;
        };

        std::mutex mutex;
        std::condition_variable ended;
        std::vector<Worker> workers;
        int numRunning = 0;

        std::vector<std::thread> takeEnded()
        {
            std::vector<std::thread> taken;

            for (auto& worker : workers)
                if (worker.ended)
                    taken.push_back (std::move (worker.thread));

            workers.erase (
                std::remove_if (workers.begin(), workers.end(), [] (const Worker& w) { return ! w.thread.joinable(); }),
                workers.end());
            return taken;
        }
    };

    /** Made on first use and never destroyed: the workers it holds may outlive every static
        object. A plain pointer, not a function's static, so that a forked child can replace it
        without waiting for a guard another thread of the parent may have held. */
    std::atomic<LeftRunning*> leftRunningRegistry { nullptr };

    LeftRunning& leftRunning()
    {
        if (auto* registry = leftRunningRegistry.load())
            return *registry;

        auto* made = new LeftRunning();
        LeftRunning* expected = nullptr;

        if (leftRunningRegistry.compare_exchange_strong (expected, made))
            return *made;

        delete made;
        return *expected;
    }

    constexpr int exitWaitMs = 1000;

    // Set once the exit wait is in use; from then on every worker left running registers it again.
    std::atomic<bool> exitWaitRegistered { false };

#if ! JUCE_WINDOWS
    /** The process that registered the exit wait. A child forked from it inherits the registration,
        the pools' state and perhaps their locks taken for good, but none of the workers. */
    std::atomic<pid_t> exitWaitOwner { 0 };
#endif

    void registerExitWait (void (*wait)())
    {
#if ! JUCE_WINDOWS
        exitWaitOwner.store (::getpid());
#endif
        exitWaitRegistered = std::atexit (wait) == 0 || exitWaitRegistered.load();
    }

#if ! JUCE_WINDOWS
    pid_t thisProcess() { return ::getpid(); }
#else
    int thisProcess() { return 0; }
#endif

    // Guards which starter the pools share; made again in a forked child (see Live).
    std::mutex starterMutex;

    /** Whether the exit wait belongs to this process, not to the one it was forked from. */
    bool exitWaitBelongsToThisProcess()
    {
#if JUCE_WINDOWS
        return true;
#else
        return exitWaitOwner.load() == ::getpid();
#endif
    }

    /** When the exit wait ends: every part of it, however often it is run, shares one second. */
    Clock::time_point exitWaitEnd()
    {
        static const auto end = Clock::now() + std::chrono::milliseconds (exitWaitMs);
        return end;
    }

    void joinAll (std::vector<std::thread>& threads)
    {
        for (auto& thread : threads)
            thread.join();
    }

    void waitForWorkersLeftRunning()
    {
        const auto end = exitWaitEnd();
        auto& registry = leftRunning();
        std::vector<std::thread> ended;

        {
            std::unique_lock<std::mutex> lock (registry.mutex);
            registry.ended.wait_until (lock, end, [&] { return registry.numRunning == 0; });
            ended = registry.takeEnded();
        }

        // A worker still busy now is left to the process's end, blocked where it is.
        joinAll (ended);
    }

    /** Takes over a worker thread that its pool lets go of; running: its loop has not ended yet. */
    void keepWorker (std::thread thread, bool running)
    {
        auto& registry = leftRunning();
        const std::lock_guard<std::mutex> lock (registry.mutex);
        registry.workers.push_back ({ std::move (thread), ! running });

        if (running)
            ++registry.numRunning;
    }

    /** Called by a kept worker as its loop ends; its thread is joinable from then on. */
    void markThisWorkerEnded()
    {
        auto& registry = leftRunning();

        {
            const std::lock_guard<std::mutex> lock (registry.mutex);
            const auto self = std::this_thread::get_id();

            for (auto& worker : registry.workers)
            {
                if (worker.thread.get_id() == self && ! worker.ended)
                {
                    worker.ended = true;
                    --registry.numRunning;
                }
            }
        }

        registry.ended.notify_all();
    }

    void joinWorkersThatEnded()
    {
        auto& registry = leftRunning();
        std::vector<std::thread> ended;

        {
            const std::lock_guard<std::mutex> lock (registry.mutex);
            ended = registry.takeEnded();
        }

        // Their loops have returned: each only finishes its thread.
        joinAll (ended);
    }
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
    std::vector<Work> work;        // per worker slot: what its current job is
    std::vector<bool> leftRunning; // per worker slot: let go of while it still ran
    std::vector<bool> requested;   // per worker slot: handed to the starter, and not handed back
    size_t numIdle = 0;            // requested workers without a job, started or not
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
/** The state of every pool of the process that has not gone with all its workers, for the
    process's end. Never destroyed: the exit wait may run after every static object has gone. */
struct QRVJobPool::Live
{
    std::mutex mutex;
    std::vector<std::weak_ptr<State>> states;

    static Live& get()
    {
        if (auto* live = registry.load())
            return *live;

        installForkHandler();
        auto* made = new Live();
        Live* expected = nullptr;

        if (! registry.compare_exchange_strong (expected, made))
        {
            delete made;
            return *expected;
        }

        return *made;
    }

    /** Done as the module loads, before any of its threads can take a lock that the child's
        handler makes again: a handler registered while a fork runs is left out of that fork, and a
        child forked while another thread held one of those locks would keep it held for good. Also
        done before each first use, for a pool made while the module's static objects are made. */
    static void installForkHandler()
    {
#if ! JUCE_WINDOWS
        // pthread_once, not a flag of our own: a fork that overtakes the registration leaves a
        // child that registers again on its first call, rather than one that finds it done.
        ::pthread_once (&forkHandlerInstalled, [] { ::pthread_atfork (nullptr, nullptr, forgetTheParentsPools); });
#endif
    }

#if ! JUCE_WINDOWS
    /** Run in a forked child, where only the forking thread exists: the registries it inherited
        list the parent's pools and workers, and their locks may be held for good by a thread the
        child lacks. Each is made again in place, without locking or destroying the old one (its
        workers' threads are not the child's to join); what it held is left unreleased. A pool the
        parent made stays usable by the child's own thread only as far as it ever was. */
    static void forgetTheParentsPools()
    {
        if (auto* live = registry.load())
            new (live) Live();

        if (auto* workers = leftRunningRegistry.load())
            new (workers) LeftRunning();

        new (&starterMutex) std::mutex();
    }
#endif

    void add (const std::shared_ptr<State>& added)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        states.erase (std::remove_if (states.begin(), states.end(), [] (const auto& s) { return s.expired(); }),
                      states.end());
        states.push_back (added);
    }

    std::vector<std::shared_ptr<State>> take()
    {
        std::vector<std::shared_ptr<State>> taken;
        const std::lock_guard<std::mutex> lock (mutex);

        for (auto& weak : states)
            if (auto held = weak.lock())
                if (held->owner == thisProcess())
                    taken.push_back (std::move (held));

        return taken;
    }

private:
    // Never destroyed: the exit wait may run after every static object has gone.
    static std::atomic<Live*> registry;

#if ! JUCE_WINDOWS
    static pthread_once_t forkHandlerInstalled;
#endif
    static const bool forkHandlerInstalledAtLoad;

public:
    /** The starter the pools share while any holds it. Not a function's static: a child forked
        while another thread made one would find its guard taken for good. */
    static std::weak_ptr<Starter> runningStarter;
};

std::atomic<QRVJobPool::Live*> QRVJobPool::Live::registry { nullptr };
std::weak_ptr<QRVJobPool::Starter> QRVJobPool::Live::runningStarter;

#if ! JUCE_WINDOWS
pthread_once_t QRVJobPool::Live::forkHandlerInstalled = PTHREAD_ONCE_INIT;
#endif
const bool QRVJobPool::Live::forkHandlerInstalledAtLoad = (installForkHandler(), true);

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
    Live::installForkHandler();
    const std::lock_guard<std::mutex> lock (starterMutex);
    auto& running = Live::runningStarter;
    auto starter = running.lock();

    if (starter == nullptr || starter->owner != thisProcess())
    {
        // A forked child that lets go of the last hold on its copy keeps it: its thread is the
        // parent's, its lock and its condition may be held for good by that thread, and joining
        // the one or destroying the other would wait for it.
        starter = std::shared_ptr<Starter> (new Starter(), [] (Starter* made) {
            if (made->owner == thisProcess())
                delete made;
        });
        running = starter;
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
    state->leftRunning.assign ((size_t) numThreads, false);
    state->requested.assign ((size_t) numThreads, false);

#if ! JUCE_WINDOWS
    // Registered with every pool, so that it comes before the static objects made before this
    // pool, which its jobs may reach. On Windows the process's end stops every other thread
    // before any exit handler runs, and a library's exit handlers run under the loader's lock.
    Live::get().add (state);
    registerExitWait (waitAtProcessEnd);
#endif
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

    bool leftBehind = false;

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
            // The worker has seen the stop and only returns.
            state->leftRunning[index] = ! state->ended[index];
            keepWorker (std::move (thread), state->leftRunning[index]);
            leftBehind = true;
        }
        else
        {
            state->threads[index] = std::move (thread);
        }

        state->jobLeft.notify_all();
    }

    if (leftBehind)
        lookAfterWorkersLeftRunning();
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
        QRVProcessEnd::parkIfOvertaken(); // what follows frees the job and may reach its statics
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

    if (state->leftRunning[index])
        markThisWorkerEnded();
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
                // shared state and its job alive and ends on its own once the job returns.
                state->leftRunning[i] = true;
                keepWorker (std::move (state->threads[i]), true);
                anyBusy = true;
            }
        }
    }

    // A worker that has ended its loop only has to return: joining it is quick.
    for (auto& thread : finished)
        thread.join();

    if (anyBusy)
        lookAfterWorkersLeftRunning();

    return allEnded && ! anyBusy;
}

void QRVJobPool::lookAfterWorkersLeftRunning()
{
    QRVPlatformLibraryPin::pinThisModule();

    // An exit handler runs before the static objects made before its registration are destroyed,
    // and only those. Registered again now, the wait also comes before the ones the jobs made while
    // they ran, which they may still use.
    if (exitWaitRegistered.load())
        registerExitWait (waitAtProcessEnd);

    joinWorkersThatEnded();
}

void QRVJobPool::waitAtExitForWorkersLeftRunning()
{
    // Not a function's static: a child forked while another thread made it would find its guard
    // taken for good.
    static std::atomic<bool> registered { false };

    if (! registered.exchange (true))
        registerExitWait (waitAtProcessEnd);
}

void QRVJobPool::waitAtProcessEnd()
{
    // A forked child has none of the threads this would wait for, and its locks may have been
    // taken by one of them for good: it touches nothing.
    if (! exitWaitBelongsToThisProcess())
        return;

    // From here on, a job that reaches its processor's gate finds it closed and drops what it was
    // going to deliver: nothing of the log's or JUCE's static objects is reached after this wait.
    QRVProcessorGate::closeForProcessEnd();

    const auto states = Live::get().take();
    std::vector<std::shared_ptr<juce::ThreadPoolJob>> toInterrupt;

    for (auto& state : states)
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->stopping = true;
        state->workAvailable.notify_all();
        toInterrupt.insert (toInterrupt.end(), state->running.begin(), state->running.end());
    }

    // Outside the pools' locks, as a stop does: the exit listeners take locks of their own.
    for (auto& job : toInterrupt)
        if (job.get() != currentJob)
            job->signalJobShouldExit();

    toInterrupt.clear();

    // The jobs still running are those in a pass through a gate (short) or blocked where the exit
    // request cannot reach them (a name look-up); the second kind is left where it is, and finds
    // every gate closed whenever it comes back.
    // A job that ends the process itself is not waited for: its worker is the thread waiting here.
    const auto end = exitWaitEnd();
    const auto* const ownJob = currentJob;

    for (auto& state : states)
    {
        std::unique_lock<std::mutex> lock (state->mutex);
        state->jobLeft.wait_until (lock, end, [&] {
            return std::all_of (state->running.begin(), state->running.end(), [&] (const auto& job) {
                return job.get() == ownJob;
            });
        });
    }

    waitForWorkersLeftRunning();

    // A job still running now comes back after the static objects are destroyed: it parks.
    QRVProcessEnd::markExitWaitOver();
}

juce::ThreadPoolJob* QRVJobPool::getCurrentJob() noexcept { return currentJob; }
