/*
 * Runs queued jobs on a fixed set of worker threads. addJob() appends to the waiting queue and
 * wakes a worker, which moves the job to the running list, runs it with the mutex released, then
 * drops it or queues it again. Removal and stopping change the same state under that mutex and
 * wait on jobLeft for the workers to report back. Each worker holds its own reference to the
 * state, so a detached one can outlive the pool object.
 */
#include "processor/services/QRVJobPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // One slot per thread, so getCurrentJob() needs no lock and gives null outside runJob().
    thread_local juce::ThreadPoolJob* currentJob = nullptr;

    using Clock = std::chrono::steady_clock;
}

struct QRVJobPool::State
{
    mutable std::mutex mutex;
    std::condition_variable workAvailable;   // a job was queued, or the pool stops
    std::condition_variable jobLeft;         // a running job returned, or a worker ended

    std::deque<std::shared_ptr<juce::ThreadPoolJob>> waiting;
    std::vector<std::shared_ptr<juce::ThreadPoolJob>> running;
    std::vector<const juce::ThreadPoolJob*> removedWhileRunning; // not to be queued again
    std::vector<std::thread> threads;
    std::vector<bool> ended;                 // per worker: its loop has returned
    bool stopping = false;

    bool holds (const juce::ThreadPoolJob* job) const
    {
        const auto matches = [job] (const auto& held) { return held.get() == job; };
        return std::any_of (waiting.begin(), waiting.end(), matches)
            || std::any_of (running.begin(), running.end(), matches);
    }
};

QRVJobPool::QRVJobPool (int threadCount)
    : numThreads (juce::jmax (1, threadCount)),
      state (std::make_shared<State>())
{
    // New workers block on this mutex until the loop ends, so none sees a half-filled thread list.
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->ended.assign ((size_t) numThreads, false);

    for (size_t i = 0; i < (size_t) numThreads; ++i)
        state->threads.emplace_back (runWorker, state, i);
}

QRVJobPool::~QRVJobPool()
{
    if (! stopped)
        stop (defaultStopTimeoutMs);
}

void QRVJobPool::runWorker (std::shared_ptr<State> state, size_t index)
{
    juce::Thread::setCurrentThreadName ("Pool");
    std::unique_lock<std::mutex> lock (state->mutex);

    for (;;)
    {
        // The condition is tested before sleeping, so a job queued before this worker first waits
        // is not missed.
        state->workAvailable.wait (lock, [&] { return state->stopping || ! state->waiting.empty(); });

        if (state->stopping)
            break;

        auto job = std::move (state->waiting.front());
        state->waiting.pop_front();
        // Leaving one list and joining the other under a single lock keeps the job visible to
        // contains() and getNumJobs() throughout.
        state->running.push_back (job);
        lock.unlock();

        // This starting value makes a job that throws count as finished, so it is not queued
        // again.
        auto status = juce::ThreadPoolJob::jobHasFinished;
        currentJob = job.get();

        // An exception escaping a worker would end the host.
        try                 { status = job->runJob(); }
        catch (...)         { jassertfalse; }

        currentJob = nullptr;
        lock.lock();

        // Searched for afresh, because other workers may have changed the list while the lock was
        // released.
        state->running.erase (std::find (state->running.begin(), state->running.end(), job));
        auto removed = std::find (state->removedWhileRunning.begin(), state->removedWhileRunning.end(), job.get());
        const bool wasRemoved = removed != state->removedWhileRunning.end();

        if (wasRemoved)
            state->removedWhileRunning.erase (removed);

        // A repeating job goes to the back: if A asks to run again while B and C wait, the order
        // becomes B, C, A.
        if (status == juce::ThreadPoolJob::jobNeedsRunningAgain && ! wasRemoved && ! state->stopping && ! job->shouldExit())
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

    const std::lock_guard<std::mutex> lock (state->mutex);

    // A running job counts as held, so it can't be queued to run beside itself.
    if (state->stopping || state->holds (job.get()))
        return;

    state->waiting.push_back (std::move (job));
    state->workAvailable.notify_one();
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

bool QRVJobPool::removeAllJobs (bool interruptRunningJobs, int timeoutMs)
{
    // Takes over the waiting jobs so that their destructors run after the lock is released.
    std::deque<std::shared_ptr<juce::ThreadPoolJob>> dropped;
    std::vector<std::shared_ptr<juce::ThreadPoolJob>> toInterrupt;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        dropped.swap (state->waiting);

        for (auto& job : state->running)
        {
            // The worker erases one entry per job, so a second removal must not add another: a
            // leftover address could match a later job and stop it from repeating.
            if (std::find (state->removedWhileRunning.begin(), state->removedWhileRunning.end(), job.get()) == state->removedWhileRunning.end())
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
    // A negative timeout counts as 0, and with nothing running this returns true at once.
    return state->jobLeft.wait_until (lock, Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                      [&] { return state->running.empty(); });
}

bool QRVJobPool::stop (int timeoutMs)
{
    stopped = true;
    // Fixed before the removal so that both waits share it: if removal takes 1500 of 4000 ms, the
    // workers get the remaining 2500.
    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        // Set before the queue is emptied, so no job can be added or started behind the removal.
        state->stopping = true;
        state->workAvailable.notify_all();
    }

    removeAllJobs (true, timeoutMs);

    std::vector<std::thread> finished, busy;

    {
        std::unique_lock<std::mutex> lock (state->mutex);
        state->jobLeft.wait_until (lock, deadline, [&]
        {
            return std::all_of (state->ended.begin(), state->ended.end(), [] (bool e) { return e; });
        });

        // Each thread must end up joined or detached, since destroying a joinable std::thread
        // terminates the process.
        for (size_t i = 0; i < state->threads.size(); ++i)
            (state->ended[i] ? finished : busy).push_back (std::move (state->threads[i]));

        state->threads.clear();
    }

    // A worker that has ended its loop only has to return: joining it is quick.
    for (auto& thread : finished)
        thread.join();

    // A worker whose job ignores the exit request keeps the shared state and its job alive and
    // ends on its own once the job returns.
    for (auto& thread : busy)
        thread.detach();

    return busy.empty();
}

juce::ThreadPoolJob* QRVJobPool::getCurrentJob() noexcept
{
    return currentJob;
}
