#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

/**
    Holds the HTTP library's set-up before it loads anything, until released: install holdHere as
    the set-up's test hook (QRVPlatformHttp::setSetUpHookForTests). One per process, as the set-up,
    and never destroyed.

    Threading: any thread.
*/
class HttpSetUpHold
{
public:
    static HttpSetUpHold& get();

    /** The set-up's hook: notes the thread it runs on, tells it is held and waits for the release. */
    static void holdHere();

    /** Waits up to five seconds until the set-up is held; whether it is held (or was). */
    bool waitUntilHeld();

    /** Whether the set-up is held now. */
    bool isHeld();

    /** Lets the set-up go on. */
    void release();

    /** Releases the set-up after the time, unless released before. */
    void releaseAfter (std::chrono::milliseconds time);

    /** The held set-up's thread and its nice value (-100 before it was held). */
    std::thread::id heldThread();
    int heldThreadsNiceness();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
    std::thread::id thread;
    int niceness = -100;
};
