#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <utility>

/**
    The wall time one offline (non-real-time) block may spend waiting, in all, for changes other
    threads have under way: a restore's hold, a graph rebuild, the graph's topology or callback
    lock. An offline render runs far faster than real time, so a block that went on past such a
    change would put seconds of silence into the bounce where a take hears a short fade; it may
    wait instead, but only from this one budget, whatever it waits for and however often.

    Only a block the host calls offline makes one, at its start, from the host's word for that
    block; every function that may wait takes one. A real-time block has none to hand on, so no
    path of it can reach a wait: that is how "a real-time block never waits" holds, by
    construction rather than by a flag read at the right moment.

    The budget ends early once the host stops its blocks (a count the host's stop raises moves):
    a host that stops or suspends the plug-in while a block waits takes the wrapper's callback
    lock next, and must not wait for the rest of the budget.

    What a wait that ran out of a budget means for the blocks after it is the budget's rule too
    (GiveUp, waitUntil): a kind of wait that gave up is not waited for again, by any later block,
    until what it waited for is over, so a holder that never lets go costs one budget, not one
    per block; a wait the host's stop ended is no give-up.

    Threading: made, used and dropped by the thread that renders one block; the stop count is
    raised by any thread. A GiveUp belongs to the thread that renders the blocks.
*/
class QRVOfflineWaitBudget
{
public:
    using Clock = std::chrono::steady_clock;

    /** The longest a block may wait in all, in milliseconds. */
    static constexpr int defaultMilliseconds = 1000;

    /** What one kind of wait remembers from block to block: that a wait for it ran out of a
        budget. Only waitUntil reads and writes it. */
    class GiveUp
    {
    public:
        GiveUp() = default;

        /** True while no block waits for this kind of wait. */
        bool isUp() const noexcept { return up; }

    private:
        friend class QRVOfflineWaitBudget;
        bool up = false;

        GiveUp (const GiveUp&) = delete;
        GiveUp& operator= (const GiveUp&) = delete;
    };

    /** Starts a budget of `milliseconds` from now. When hostStops is given, the budget ends as
        soon as that count differs from its value now. */
    explicit QRVOfflineWaitBudget (int milliseconds = defaultMilliseconds,
                                   const std::atomic<juce::uint32>* hostStops = nullptr) noexcept;

    /** True while time is left and the host has not stopped its blocks. Otherwise false, and
        the budget is over for the rest of the block. */
    bool hasTimeLeft() noexcept;

    /** Sleeps one poll interval (1 ms) and returns true, or, with the budget over, returns false
        at once. Polling, never waiting on a lock: the thread holding what the block waits for
        may itself need something the block holds. */
    bool waitOnce() noexcept;

    /** True once the budget's time ran out. A budget the host's stop ended has not run out: the
        blocks after the host starts again wait afresh. */
    bool ranOut() const noexcept { return outOfTime; }

    /** The one way a block waits for something another thread has under way, polling, never on
        a lock: until done() returns true, or the budget is over. Between two looks it calls
        step(), which may move the thing on itself (run a rebuild that is still to come) and says
        whether it did: then it looks again at once, while time is left, and otherwise after a
        poll interval. Returns whether done() came true.

        The give-up is the rule across blocks: done() true ends it; a budget that runs out sets
        it (one the host's stop ended does not); while it is set, done() is looked at once and
        nothing is waited for. */
    template <typename Done, typename Step>
    bool waitUntil (GiveUp& giveUp, Done&& done, Step&& step)
    {
        for (;;)
        {
            if (done())
            {
                giveUp.up = false;
                return true;
            }

            if (giveUp.up)
                return false;

            if (step() ? ! hasTimeLeft() : ! waitOnce())
            {
                giveUp.up = ranOut();
                return false;
            }
        }
    }

    /** waitUntil without a step: it only polls. */
    template <typename Done>
    bool waitUntil (GiveUp& giveUp, Done&& done)
    {
        return waitUntil (giveUp, std::forward<Done> (done), [] { return false; });
    }

    /** How many poll intervals this budget slept. */
    int getPollsMade() const noexcept { return polls; }

private:
    const Clock::time_point deadline;
    const std::atomic<juce::uint32>* const stops;
    const juce::uint32 stopsAtStart;
    bool outOfTime = false, stopped = false;
    int polls = 0;

    JUCE_DECLARE_NON_COPYABLE (QRVOfflineWaitBudget)
};
