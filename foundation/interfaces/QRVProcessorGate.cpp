#include "foundation/interfaces/QRVProcessorGate.h"

#include <atomic>

namespace
{
    // Trivially destroyed: still readable while the process's static objects are destroyed.
    std::atomic<bool> processEnding { false };
}

QRVProcessorGate::Pass QRVProcessorGate::enter()
{
    Pass pass (mutex, true);
    pass.open = open && ! processEnding.load();
    return pass;
}

void QRVProcessorGate::close()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    open = false;
}

bool QRVProcessorGate::isOpen() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return open && ! processEnding.load();
}

void QRVProcessorGate::closeForProcessEnd() noexcept { processEnding.store (true); }

QRVProcessorGate::Pass QRVProcessorGate::enter (const std::shared_ptr<QRVProcessorGate>& gate)
{
    if (gate != nullptr)
        return gate->enter();

    return {};
}
