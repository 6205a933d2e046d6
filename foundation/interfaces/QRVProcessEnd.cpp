#include "foundation/interfaces/QRVProcessEnd.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // Trivially destroyed: still readable while the process's static objects are destroyed.
    std::atomic<bool> exitWaitOver { false };
    std::atomic<int> numParked { 0 };
    thread_local bool isAWorker = false;
}

void QRVProcessEnd::markExitWaitOver() noexcept { exitWaitOver.store (true); }

void QRVProcessEnd::markThisThreadAsAWorker() noexcept { isAWorker = true; }

bool QRVProcessEnd::isExitWaitOver() noexcept { return exitWaitOver.load(); }

int QRVProcessEnd::getNumParked() noexcept { return numParked.load(); }

void QRVProcessEnd::parkIfOvertaken() noexcept
{
    if (! isAWorker || ! exitWaitOver.load())
        return;

    ++numParked;

    // The process is ending: the end of the process is what ends this thread.
    for (;;)
        std::this_thread::sleep_for (std::chrono::hours (1));
}
