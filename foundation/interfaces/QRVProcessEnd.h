#pragma once

/**
    Keeps a pool worker that the process's end has overtaken from going on into objects that end
    destroys. The pools' exit wait lets the jobs still running in a pass finish, but not one blocked
    where nothing reaches it (a name look-up): once that wait is over (given up or not), such a
    worker, coming back from its blocking call, would copy and free strings, reach the log and the
    request's constants while the static objects are destroyed. It parks instead: it sleeps, holding
    no lock, until the process's end ends it. Nothing here rests on how long the wait lasted.

    Only threads marked as pool workers park: they are never joined once the exit wait is over, so
    no exit waits for a parked thread. The thread running the exit never parks.

    Threading: any thread; everything here is lock-free and trivially destroyed, so it still works
    while and after the static objects are destroyed.
*/
class QRVProcessEnd
{
public:
    /** Called by the exit wait once it is over, on the exiting thread. */
    static void markExitWaitOver() noexcept;

    /** Marks the calling thread as a pool worker, which may be parked. */
    static void markThisThreadAsAWorker() noexcept;

    /** Parks the calling pool worker for good when the exit wait is over; otherwise returns at
        once. Call it where a worker comes back from something that may block past the exit wait,
        outside every lock. */
    static void parkIfOvertaken() noexcept;

    /** Whether the exit wait is over. */
    static bool isExitWaitOver() noexcept;

    /** How many workers are parked now. */
    static int getNumParked() noexcept;
};
