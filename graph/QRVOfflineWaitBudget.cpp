/*
 * Bounds a block's waiting by a fixed deadline and a snapshot of the stop count; once either ends
 * the budget, a latch keeps it ended.
 */
#include "graph/QRVOfflineWaitBudget.h"

QRVOfflineWaitBudget::QRVOfflineWaitBudget (int milliseconds, const std::atomic<juce::uint32>* hostStops) noexcept
    : deadline (Clock::now() + std::chrono::milliseconds (milliseconds)),
      stops (hostStops),
      stopsAtStart (hostStops != nullptr ? hostStops->load (std::memory_order_acquire) : 0u)
{
}

bool QRVOfflineWaitBudget::hasTimeLeft() noexcept
{
    if (outOfTime || stopped)
        return false;

    // Looked at before the clock, so when both have come the budget counts as stopped and ranOut()
    // stays false.
    if (stops != nullptr && stops->load (std::memory_order_acquire) != stopsAtStart)
    {
        stopped = true;
        return false;
    }

    if (Clock::now() >= deadline)
    {
        outOfTime = true;
        return false;
    }

    return true;
}

bool QRVOfflineWaitBudget::waitOnce() noexcept
{
    if (! hasTimeLeft())
        return false;

    juce::Thread::sleep (1);
    ++polls;
    return true;
}
