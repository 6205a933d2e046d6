#include "foundation/interfaces/QRVProcessorGate.h"

#include <utility>

std::atomic<int> QRVProcessorGate::numOpen { 0 };

QRVProcessorGate::QRVProcessorGate() { numOpen.fetch_add (1); }

QRVProcessorGate::~QRVProcessorGate() { close(); }

QRVProcessorGate::Pass QRVProcessorGate::enter()
{
    Pass pass (mutex, true);
    pass.open = open;
    return pass;
}

void QRVProcessorGate::close()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);

    if (std::exchange (open, false))
        numOpen.fetch_sub (1);
}

bool QRVProcessorGate::isOpen() const
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return open;
}

QRVProcessorGate::Pass QRVProcessorGate::enter (const std::shared_ptr<QRVProcessorGate>& gate)
{
    if (gate != nullptr)
        return gate->enter();

    return {};
}

int QRVProcessorGate::countOpen() noexcept { return numOpen.load(); }
