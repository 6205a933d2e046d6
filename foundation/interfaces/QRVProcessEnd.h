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
    calls exit()). Nothing here rests on how long anything takes.

    Threading: any thread; everything here is lock-free and trivially destroyed.
*/
class QRVProcessEnd
{
public:
    /** Marks the process's end as begun; the calling thread is the one ending it, and never parks.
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
};
