#pragma once

#include <atomic>

/** Flags that one thread raises and the audio thread takes once per block. */
namespace QRVFlag
{
    /** Reads and clears the flag in one step, and returns whether it was raised. A flag raised
        again while the caller acts on it stays raised for the next call.

        A plain load comes first: a flag that is down, as nearly always, then costs no locked
        read-modify-write. Any thread. */
    inline bool take (std::atomic<bool>& flag) noexcept
    {
        return flag.load (std::memory_order_relaxed) && flag.exchange (false, std::memory_order_acq_rel);
    }
}
