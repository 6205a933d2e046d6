#pragma once

/**
    Whether the process this module lives in has begun to end, and what a pool worker does then.

    The end begins when the module's one exit handler runs (see QRVPlatformExitHandlers, which also
    says why nothing of the module is destroyed as the process ends). From then on every processor
    gate counts as closed, so whatever a job was going to deliver goes to nobody; a job's exit
    checks (QRVJobExitWatch) count it as told to exit, so a request that comes back from the
    network stops there; and a pool worker parks between jobs: it sleeps, holding no lock, until
    the end of the process ends it, rather than taking up more work for a process that is ending.
    Nobody waits for a worker, parked or not, and nothing a worker can still touch is destroyed
    while the process ends.

    Only threads marked as pool workers park, and never the one that ends the process (a job that
    calls exit()).

    The one thing the end waits for is a HoldOff under way: a few milliseconds of work on another
    thread that the end must not meet half done, as it must not meet a library's global set-up
    (after the exit handlers, the C library runs the finalisers of every library loaded by then, on
    the thread that ends the process, and a library taken apart while its set-up runs frees what
    the set-up is making). A HoldOff begins only before the end has begun, so the end waits only
    for those under way as it begins, and for at most maxHoldOffWaitMs: one that does not finish
    by then waits for something the ending thread holds (the loader's lock, when a library's
    constructor ends the process), touches nothing meanwhile, and is left. Nothing else here rests
    on how long anything takes.

    Threading: any thread; everything here is lock-free and trivially destroyed.
*/
class QRVProcessEnd
{
public:
    /** The longest the end waits for the HoldOffs under way as it begins. */
    static constexpr int maxHoldOffWaitMs = 2000;

    /** Marks the process's end as begun; the calling thread is the one ending it, and never parks.
        Then waits until no HoldOff of this process is under way, for at most maxHoldOffWaitMs.
        Called by the module's exit handler. */
    static void begin() noexcept;

    /** Whether the process's end has begun. */
    static bool hasBegun() noexcept;

    /** Marks the calling thread as a pool worker, which may be parked. */
    static void markThisThreadAsAWorker() noexcept;

    /** Parks the calling pool worker for good once the process's end has begun; otherwise returns
        at once. Called by a worker between jobs, outside every lock. */
    static void parkIfOvertaken() noexcept;

    /** How many workers are parked now. */
    static int getNumParked() noexcept;

    /**
        Holds the process's end off while it lives, unless the end had begun as it was made: work
        that the end must not meet half done goes inside one, and only where isHolding() says so.
        Keep it to work that finishes by itself within milliseconds and takes no lock that a thread
        ending the process may hold. Counted per process: a child forked during one has none of
        its thread, and its end waits for nothing.

        Threading: made and destroyed on the same thread; any number at once.
    */
    class HoldOff
    {
    public:
        /** Begins holding the end off, or does nothing when it has begun. */
        HoldOff() noexcept;

        /** Lets the end go on, if it was held off. */
        ~HoldOff();

        HoldOff (const HoldOff&) = delete;
        HoldOff& operator= (const HoldOff&) = delete;

        /** Whether the end is held off: false when it had begun, and the work must not be done. */
        bool isHolding() const noexcept { return holding; }

    private:
        void release() noexcept;

        bool holding = false;
    };
};
