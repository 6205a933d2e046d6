/*
 * Lets jobs reach a processor only while its gate is open and the process is not ending.
 */
#include "foundation/interfaces/QRVProcessorGate.h"
#include "foundation/interfaces/QRVProcessEnd.h"

QRVProcessorGate::Pass QRVProcessorGate::enter()
{
    // Locks before reading the flag, so close() cannot slip in between; even a closed pass holds
    // the mutex.
    Pass pass (mutex, true);
    pass.open = open && ! QRVProcessEnd::hasBegun();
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
    return open && ! QRVProcessEnd::hasBegun();
}

QRVProcessorGate::Pass QRVProcessorGate::enter (const std::shared_ptr<QRVProcessorGate>& gate)
{
    if (gate != nullptr)
        return gate->enter();

    return {};
}
