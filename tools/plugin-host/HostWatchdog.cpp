/*
 * Runs a timer thread that either gets told the run is over or ends the whole process. The
 * destructor sets a flag under the mutex and wakes that thread; if the bound passes first, the
 * thread reports and exits without returning to the program.
 */
#include "HostWatchdog.h"

#include "tests/support/ThreadBacktraces.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

HostWatchdog::HostWatchdog (std::string programName, double boundSeconds)
    : program (std::move (programName)), watcher ([this, boundSeconds] { watch (boundSeconds); })
{
}

HostWatchdog::~HostWatchdog()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        isFinished = true;
    }

    finished.notify_all();
    watcher.join();
}

void HostWatchdog::watch (double boundSeconds)
{
    std::unique_lock<std::mutex> guard (lock);
    const auto bound = std::chrono::duration<double> (boundSeconds);

    // The predicate covers a flag set before the wait begins and wake-ups without cause.
    if (finished.wait_for (guard, bound, [this] { return isFinished; }))
        return;

    std::fflush (stdout);
    std::fprintf (stderr,
                  "%s: FAILED: still running after %.0f s, the watchdog's bound; every thread's "
                  "backtrace follows\n",
                  program.c_str(),
                  boundSeconds);
    // Flushed by hand because _Exit runs no destructors or exit handlers and need not flush
    // streams.
    std::fflush (stderr);
    ThreadBacktraces::printOfThisProcess();
    std::_Exit (3);
}
