#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/**
    Ends a run of a test program (the host, a probe) that has not finished within its bound, after
    printing every thread's backtrace: a run that hangs (a modal menu nobody closes, a call that
    never returns) then says where each thread waits, before the test's own time limit kills it
    without a word.

    Threading: made and destroyed on one thread (the main thread, around the run); its own thread
    does the waiting, the printing and the ending.
*/
class HostWatchdog
{
public:
    /** Starts watching: once the given seconds have passed, "<program>: FAILED: ..." and every
        thread's backtrace go to standard error and the process ends with status 3. */
    HostWatchdog (std::string program, double boundSeconds);

    /** Stops watching (the run finished in time). */
    ~HostWatchdog();

private:
    void watch (double boundSeconds);

    const std::string program;
    std::mutex lock;
    std::condition_variable finished;
    bool isFinished = false;
    std::thread watcher;

    HostWatchdog (const HostWatchdog&) = delete;
    HostWatchdog& operator= (const HostWatchdog&) = delete;
};
