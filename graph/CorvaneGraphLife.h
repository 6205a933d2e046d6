#pragma once

#include <atomic>
#include <cstdint>

namespace CorvaneAudio
{
    /**
        The graph's life, as one state with one transition function: whether the host has given
        the graph settings to render at, and whether a render sequence for them is ready for the
        next block. Every rule of that life is stated here, once; the graph asks it on every path.

        - released: no settings: never prepared, or released by the host. Blocks come back
          cleared, and nothing prepares the graph or a node again, whoever asks (a block on any
          thread, a rebuild asked for earlier, a bypass switch), until the next prepareToPlay.
        - unbuilt: settings, but no render sequence for them: prepared while rebuilds were
          suspended, or moved in place to settings its sequence has no room for. Blocks come back
          cleared, as from an unprepared graph, and the output's own state decides what is heard;
          the rebuild that builds a sequence is due when the suspension ends, or on the message
          thread.
        - built: a sequence for the settings is installed, or on offer to the next block, which
          installs it before it renders. Blocks render.

        Only prepareToPlay gives a released graph settings; only a rebuild builds, and a rebuild
        runs only where mayRebuild() allows it: the graph has settings and no caller holds
        rebuilds suspended.

        Threading: the state and the count of suspensions change only under the graph's topology
        lock, a move out of built also under its callback lock (a block reads the state once,
        under that lock, at its start); any thread reads them without a lock, the audio thread
        included.
    */
    class GraphLife
    {
    public:
        enum class State : std::uint8_t
        {
            /** No settings: nothing renders and nothing is prepared. */
            released,
            /** Settings without a sequence for them: blocks are cleared until a rebuild. */
            unbuilt,
            /** A sequence for the settings is installed or on offer: blocks render. */
            built
        };

        GraphLife() = default;

        State getState() const noexcept { return state.load (std::memory_order_acquire); }

        /** True unless released: the host's settings are in force. */
        bool hasSettings() const noexcept { return getState() != State::released; }

        /** True while a sequence for the settings is installed or on offer. */
        bool isBuilt() const noexcept { return getState() == State::built; }

        /** The only place the state changes. Refuses what the life does not allow, changing
            nothing and returning false: built from released (a rebuild on a graph the host let
            go). Topology lock held. */
        bool moveTo (State next) noexcept;

        /** Whether a rebuild may run now: the graph has settings and rebuilds are not suspended.
            Every rebuild asks this, and nothing else decides it. */
        bool mayRebuild() const noexcept;

        /** Adds delta to the count of suspensions (any value but 0 suspends rebuilds); returns
            true when it came back to 0. Topology lock held. */
        bool changeSuspension (int delta) noexcept;

        /** True while the count of suspensions is not 0. */
        bool areRebuildsSuspended() const noexcept { return suspensions.load (std::memory_order_acquire) != 0; }

    private:
        std::atomic<State> state { State::released };
        std::atomic<int> suspensions { 0 };

        GraphLife (const GraphLife&) = delete;
        GraphLife& operator= (const GraphLife&) = delete;
    };
}
