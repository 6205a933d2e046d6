#include "foundation/interfaces/QRVProcessEnd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#if ! defined(_WIN32)
#include <unistd.h>
#endif

namespace
{
    // Constant-initialised and trivially destroyed: readable from the module's load to the end.
    std::atomic<bool> begun { false };
    std::atomic<int> numParked { 0 };
    thread_local bool isAWorker = false;
    thread_local bool endsTheProcess = false;

    // The HoldOffs under way (low 32 bits) and the process they belong to (high 32 bits), in one
    // word, so that a child forked during one, which has none of its thread, counts none.
    std::atomic<std::uint64_t> holdOffs { 0 };
    constexpr std::uint64_t countBits = 0xffffffff;
    thread_local std::uint64_t holdOffsOfThisThread = 0;

    std::uint64_t thisProcess() noexcept
    {
#if defined(_WIN32)
        return std::uint64_t { 1 } << 32; // no fork: one process
#else
        return (std::uint64_t) (std::uint32_t) ::getpid() << 32;
#endif
    }

    std::uint64_t holdOffsOfThisProcess() noexcept
    {
        const auto word = holdOffs.load();
        return (word & ~countBits) == thisProcess() ? (word & countBits) : 0;
    }
}

void QRVProcessEnd::begin() noexcept
{
    endsTheProcess = true;
    begun.store (true);

    // Sequentially consistent with the HoldOff's count and check: either it saw the end begun and
    // did nothing, or this sees it under way. The ending thread's own HoldOffs wait for this.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (maxHoldOffWaitMs);

    while (holdOffsOfThisProcess() > holdOffsOfThisThread && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

QRVProcessEnd::HoldOff::HoldOff() noexcept
{
    const auto self = thisProcess();
    auto word = holdOffs.load();

    while (! holdOffs.compare_exchange_weak (
        word, (word & ~countBits) == self ? word + 1 : self + 1))
    {
    }

    holding = true;
    ++holdOffsOfThisThread;

    if (begun.load())
        release();
}

QRVProcessEnd::HoldOff::~HoldOff() { release(); }

void QRVProcessEnd::HoldOff::release() noexcept
{
    if (! std::exchange (holding, false))
        return;

    --holdOffsOfThisThread;
    const auto self = thisProcess();
    auto word = holdOffs.load();

    // A count of another process's is that process's: this thread was forked inside the HoldOff.
    while ((word & ~countBits) == self && (word & countBits) != 0
           && ! holdOffs.compare_exchange_weak (word, word - 1))
    {
    }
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
