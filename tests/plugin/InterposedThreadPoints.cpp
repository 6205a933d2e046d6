/*
 * Replaces four C library calls for the whole program, so that a test can catch a thread at a
 * chosen moment. Each replacement looks at the calling thread's role, reports to a point where one
 * applies, and then calls the next definition; only a stopped clock answers by itself. The test
 * and the caught threads share nothing but atomics, since a mutex here would lead back into the
 * replaced calls. A test sets the roles, arms a point, waits for it to be passed and then releases
 * it.
 */
#include "InterposedThreadPoints.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <thread>

namespace
{
    using InterposedThreadPoints::Point;
    using InterposedThreadPoints::Role;

    // Constant-initialised, so that a call made before any constructor of the program ran (the
    // C library and the runtimes lock while they start) finds it without a guard.
    thread_local Role role = Role::none;

    struct PointState
    {
        std::atomic<bool> armed { false }, holds { false }, passed { false }, released { false };
    };

    // Must equal the number of enumerators in Point, whose values index the array.
    constexpr int numPoints = 5;
    PointState points[numPoints];

    std::atomic<void*> watchedLock { nullptr };
    std::atomic<bool> watchNextTry { false };

    std::atomic<bool> clockStopping { false }, clockStopped { false };
    std::atomic<long long> stoppedAtNs { 0 };

    PointState& stateOf (Point point) { return points[(int) point]; }

    /** The thread passes the point: noted once armed, and held there while the point holds. */
    void pass (Point point)
    {
        auto& state = stateOf (point);

        // The exchange lets one thread take the pass: of two arriving together, the second finds
        // the point disarmed and goes on.
        if (! state.armed.exchange (false))
            return;

        state.passed.store (true);

        // Yields rather than sleeps, because a sleep here could enter the replaced nanosleep and
        // pass a second point.
        while (state.holds.load() && ! state.released.load())
            ::sched_yield();
    }

    /** The next definition of a function this file defines: ThreadSanitizer's, else the C
        library's. Looked up on the first call, by any thread (the lookup takes none of the locks
        defined here). */
    template <typename Function>
    Function next (std::atomic<Function>& cached, const char* name)
    {
        // Two first callers may both look the name up; they store the same address, so no lock is
        // needed.
        auto function = cached.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            function = reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
            cached.store (function, std::memory_order_release);
        }

        return function;
    }

    using LockFunction = int (*) (pthread_mutex_t*);
    using SleepFunction = int (*) (const timespec*, timespec*);
    using ClockFunction = int (*) (clockid_t, timespec*);

    std::atomic<LockFunction> nextLock { nullptr }, nextTryLock { nullptr };
    std::atomic<SleepFunction> nextSleep { nullptr };
    std::atomic<ClockFunction> nextClock { nullptr };

    // The null check matters while no lock is watched: a null mutex would otherwise match.
    bool isWatched (pthread_mutex_t* mutex) { return mutex != nullptr && mutex == watchedLock.load(); }
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (role == Role::host && isWatched (mutex))
            pass (Point::hostGoesForTheLock);

        return next (nextLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        if (role == Role::audio)
        {
            // Done before the check below, so the very try that chooses the lock already counts as
            // a pass.
            if (watchNextTry.exchange (false))
                watchedLock.store (mutex);

            if (isWatched (mutex))
                pass (Point::audioTriesTheLock);
        }
        else if (role == Role::host && isWatched (mutex))
        {
            pass (Point::hostGoesForTheLock);
        }

        const auto result = next (nextTryLock, "pthread_mutex_trylock") (mutex);

        // A failed try took nothing and is no pass. A thread held here owns the mutex, so others
        // block on it until the release.
        if (role == Role::audio && result == 0 && isWatched (mutex))
            pass (Point::audioTookTheLock);

        return result;
    }

    int nanosleep (const timespec* duration, timespec* remaining)
    {
        if (role == Role::audio)
            pass (Point::audioSleeps);
        else if (role == Role::restorer)
            pass (Point::restorerSleeps);

        return next (nextSleep, "nanosleep") (duration, remaining);
    }

    int clock_gettime (clockid_t clock, timespec* time)
    {
        if (clock == CLOCK_MONOTONIC && (role == Role::audio || role == Role::restorer))
        {
            if (role == Role::audio && clockStopping.exchange (false))
            {
                const auto result = next (nextClock, "clock_gettime") (clock, time);
                // Stored before clockStopped is set, so a thread that sees the clock stopped finds
                // this time. 12 s and 345 ns become 12000000345, which the division and remainder
                // below split back.
                stoppedAtNs.store ((long long) time->tv_sec * 1000000000LL + time->tv_nsec);
                clockStopped.store (true);
                return result;
            }

            if (clockStopped.load())
            {
                const auto ns = stoppedAtNs.load();
                time->tv_sec = (time_t) (ns / 1000000000LL);
                time->tv_nsec = (long) (ns % 1000000000LL);
                return 0;
            }
        }

        return next (nextClock, "clock_gettime") (clock, time);
    }
}

namespace InterposedThreadPoints
{
    void setRole (Role newRole) { role = newRole; }

    void arm (Point point, bool hold)
    {
        auto& state = stateOf (point);
        state.passed.store (false);
        state.released.store (false);
        state.holds.store (hold);
        // Armed last: a thread that takes the pass must find the other flags already reset. A
        // release made before arming is therefore lost.
        state.armed.store (true);
    }

    bool waitUntilPassed (Point point, std::chrono::seconds guard)
    {
        const auto giveUp = std::chrono::steady_clock::now() + guard;

        while (! stateOf (point).passed.load())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;

            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        return true;
    }

    bool wasPassed (Point point) { return stateOf (point).passed.load(); }

    void release (Point point) { stateOf (point).released.store (true); }

    void watchTheAudioThreadsNextTry() { watchNextTry.store (true); }

    bool isWatching() { return watchedLock.load() != nullptr; }

    void stopTheClockAtTheAudioThreadsNextReading() { clockStopping.store (true); }

    void restartTheClock()
    {
        clockStopping.store (false);
        // The clock does not resume from the stopped time; the next reading jumps to the real one.
        clockStopped.store (false);
    }

    void releaseEverything()
    {
        for (auto& state : points)
        {
            // Disarmed before the release, so a thread arriving later is not caught, while one
            // already held sees the release and leaves.
            state.armed.store (false);
            state.released.store (true);
        }

        restartTheClock();
        watchNextTry.store (false);
        watchedLock.store (nullptr);
    }
}
