/*
 * Keeps one observer slot shared by all processors and forwards each reported step to it.
 */
#include "processor/processing/QRVLifecycleObserver.h"

#include <atomic>

namespace
{
    std::atomic<QRVLifecycleObserver*> installedObserver { nullptr };
}

void QRVLifecycleObserver::setObserver (QRVLifecycleObserver* observer) noexcept
{
    // Pairs with the acquire load below: a notifying thread sees the observer fully built.
    installedObserver.store (observer, std::memory_order_release);
}

void QRVLifecycleObserver::notifyStepDone (const QRVProcessorInterface* processor, const char* step)
{
    if (auto* observer = installedObserver.load (std::memory_order_acquire))
        observer->processorStepDone (processor, step);
}
