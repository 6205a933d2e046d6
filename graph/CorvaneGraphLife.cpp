#include "graph/CorvaneGraphLife.h"

namespace CorvaneAudio
{
    bool GraphLife::moveTo (State next) noexcept
    {
        // A released graph gets settings from prepareToPlay alone: a sequence built for it would
        // prepare every node again behind the host's back.
        if (next == State::built && getState() == State::released)
            return false;

        state.store (next, std::memory_order_release);
        return true;
    }

    bool GraphLife::mayRebuild() const noexcept { return hasSettings() && ! areRebuildsSuspended(); }

    bool GraphLife::changeSuspension (int delta) noexcept
    {
        return (suspensions.fetch_add (delta, std::memory_order_acq_rel) + delta) == 0;
    }
}
