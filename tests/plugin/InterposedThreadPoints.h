#pragma once

#include <chrono>

/**
    Points in the C library's lock, sleep and clock calls where a test holds or watches threads of
    its own inside a plug-in module it loaded, which offers no hook of its own there: the program
    that links this file defines pthread_mutex_lock, pthread_mutex_trylock, nanosleep and
    clock_gettime, which the module's calls reach first (the program exports them), and each goes
    on to the next definition (ThreadSanitizer's, else the C library's). A thread without a role,
    and a point that is not armed, pass through unchanged.

    A thread takes a role (the host's audio thread, a host thread that calls into the module, the
    thread that restores a state) and passes the points of its role:
    - the audio thread tries the watched lock, or has just taken it by trying;
    - a host thread goes for the watched lock (takes or tries it);
    - the audio thread or the restoring thread is about to sleep.
    The watched lock is the one the audio thread tries first after watchTheAudioThreadsNextTry().
    An armed point notes the next pass and, when armed to hold, keeps the passing thread there
    until it is released; then the point is disarmed. The monotonic clock of the audio and restoring
    threads may be stopped: a wait that the module bounds by that clock then ends only by what it
    waits for, never by running out of time.

    Threading: the roles are per thread; everything else any thread, lock-free. A held thread
    spins, yielding, in the call it was held in. One test at a time: the points are the process's.
*/
namespace InterposedThreadPoints
{
    enum class Role
    {
        none,
        audio,    ///< the host's audio thread: its process calls
        host,     ///< a host thread that calls the module's dispatcher
        restorer, ///< the host thread that restores a state
    };

    /** The calling thread's role from now on. */
    void setRole (Role role);

    enum class Point
    {
        audioTriesTheLock,  ///< the audio thread is about to try the watched lock
        audioTookTheLock,   ///< the audio thread has just taken the watched lock by trying it
        hostGoesForTheLock, ///< a host thread is about to take or try the watched lock
        audioSleeps,        ///< the audio thread is about to sleep
        restorerSleeps,     ///< the restoring thread is about to sleep
    };

    /** Arms the point for its next pass, which is noted and, with hold, held until release(). */
    void arm (Point point, bool hold);

    /** Waits until the armed point has been passed; false when it has not after the guard, which
        only turns a hang into a failure. */
    bool waitUntilPassed (Point point, std::chrono::seconds guard);

    /** Whether the point has been passed since it was last armed. */
    bool wasPassed (Point point);

    /** Lets a thread held at the point go on (or one that comes to it, if it has not yet). */
    void release (Point point);

    /** The lock the audio thread tries next becomes the watched lock. */
    void watchTheAudioThreadsNextTry();

    /** Whether a lock is watched. */
    bool isWatching();

    /** The monotonic clock of the audio and restoring threads stands, from the audio thread's
        next reading of it on, at the time of that reading, until restartTheClock(). */
    void stopTheClockAtTheAudioThreadsNextReading();
    void restartTheClock();

    /** Disarms every point, releases every thread held, restarts the clock and forgets the
        watched lock: what a test does last, whatever happened before. */
    void releaseEverything();
}
