#include "graph/CorvaneGraphSequenceHandoff.h"
#include "graph/CorvaneGraphRenderSequence.h"

namespace CorvaneAudio
{
    static_assert (alignof (GraphRenderSequence) > 1, "the offered mark lives in the pointer's low bit");

    GraphSequenceHandoff::~GraphSequenceHandoff() { delete pointerOf (held.exchange (0)); }

    void GraphSequenceHandoff::offer (std::unique_ptr<GraphRenderSequence> sequence)
    {
        const auto mark = sequence != nullptr ? reinterpret_cast<std::uintptr_t> (sequence.release()) | offeredBit : 0;

        // Whatever was here is no block's any more: an offer the audio thread took was replaced
        // by the sequence it left, under the same exchange.
        delete pointerOf (held.exchange (mark, std::memory_order_acq_rel));
    }

    GraphRenderSequence* GraphSequenceHandoff::exchange (GraphRenderSequence* installed) noexcept
    {
        auto seen = held.load (std::memory_order_acquire);

        // Only a new offer can change the slot under us; the loop then takes that one.
        while ((seen & offeredBit) != 0)
        {
            if (held.compare_exchange_weak (seen,
                                            reinterpret_cast<std::uintptr_t> (installed),
                                            std::memory_order_acq_rel,
                                            std::memory_order_acquire))
                return pointerOf (seen);
        }

        return nullptr;
    }

    std::unique_ptr<GraphRenderSequence> GraphSequenceHandoff::takeHeld() noexcept
    {
        return std::unique_ptr<GraphRenderSequence> (pointerOf (held.exchange (0, std::memory_order_acq_rel)));
    }

    bool GraphSequenceHandoff::hasOffer() const noexcept
    {
        return (held.load (std::memory_order_acquire) & offeredBit) != 0;
    }

    GraphRenderSequence* GraphSequenceHandoff::pointerOf (std::uintptr_t mark) noexcept
    {
        return reinterpret_cast<GraphRenderSequence*> (mark & ~offeredBit);
    }
}
