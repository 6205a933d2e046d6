#include "foundation/interfaces/QRVProcessEnd.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // Constant-initialised and trivially destroyed: readable from the module's load to the end.
    std::atomic<bool> begun { false };
    std::atomic<int> numParked { 0 };
    thread_local bool isAWorker = false;
    thread_local bool endsTheProcess = false;
}

void QRVProcessEnd::begin() noexcept
{
    endsTheProcess = true;
    begun.store (true);
}

bool QRVProcessEnd::hasBegun() noexcept { return begun.load(); }

void QRVProcessEnd::markThisThreadAsAWorker() noexcept { isAWorker = true; }

int QRVProcessEnd::getNumParked() noexcept { return numParked.load(); }

void QRVProcessEnd::parkIfOvertaken() noexcept
{
    if (! isAWorker || endsTheProcess || ! begun.load())
        return;

    ++numParked;

    // The process is ending: the end of the process is what ends this thread.
    for (;;)
        std::this_thread::sleep_for (std::chrono::hours (1));
}
