#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace CorvaneAudio
{
    class GraphRenderSequence;

    /**
        The one place where a rebuilt render sequence waits for the audio thread, and where the
        sequence it replaced waits to be freed, so that installing a sequence never waits for a
        block under way.

        A thread that rebuilds while a block holds the graph's callback lock offers the new
        sequence here and goes on; the audio thread's next block, under that lock, takes it and
        leaves the sequence it rendered until then in its place. The audio thread only exchanges
        pointers: it never waits, allocates or frees. What it leaves is freed by the next offer,
        or taken by takeHeld.

        Threading: offer from one thread at a time that is not the audio thread (the graph's
        topology lock orders them); exchange under the graph's callback lock (the audio thread,
        or another thread holding that lock); takeHeld under the callback lock. Lock-free.
    */
    class GraphSequenceHandoff
    {
    public:
        GraphSequenceHandoff() = default;
        /** Frees what is held: no block may run any more. */
        ~GraphSequenceHandoff();

        /** Leaves sequence for the next exchange. Frees what it replaces: an earlier offer that
            no block took (never rendered), or a sequence a block left behind (no longer
            rendered). Never waits. */
        void offer (std::unique_ptr<GraphRenderSequence> sequence);

        /** Under the callback lock: when a sequence is on offer, takes it, keeps installed in
            its place (nullptr keeps nothing) and returns the one taken; otherwise returns nullptr
            and the caller keeps installed. Never waits, allocates or frees. */
        GraphRenderSequence* exchange (GraphRenderSequence* installed) noexcept;

        /** Under the callback lock: removes whatever is held, an offer or a left sequence, and
            hands it to the caller, who frees it outside the lock. */
        std::unique_ptr<GraphRenderSequence> takeHeld() noexcept;

        /** True while a sequence is on offer that no block has taken. */
        bool hasOffer() const noexcept;

    private:
        // Low bit set: on offer; clear: left behind by a block (or nothing, when 0).
        static constexpr std::uintptr_t offeredBit = 1;

        static GraphRenderSequence* pointerOf (std::uintptr_t held) noexcept;

        std::atomic<std::uintptr_t> held { 0 };

        GraphSequenceHandoff (const GraphSequenceHandoff&) = delete;
        GraphSequenceHandoff& operator= (const GraphSequenceHandoff&) = delete;
    };
}
