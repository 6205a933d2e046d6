#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/**
    Another process that holds a file's lock (flock, exclusive or shared) until it is let go: a
    child forked from the calling thread (so it sees that thread's mounts), which opens the file,
    creating it when missing, takes the lock and then either stops itself (SIGSTOP, as Ctrl-Z or a
    debugger stops a host) or goes on running, waiting for a release. The constructor returns once
    the lock is held, and for a stopped holder once the child has stopped; isHolding() says whether
    that happened. release() lets the child go on and end, and returns once it has ended, which
    lets go of the lock; kill() ends it at once; the destructor kills a child still there. The
    child calls only async-signal-safe functions, so the process that forks it may run threads.

    Threads: made, used and destroyed on one thread; only interrupt() may be called from another
    one, while the object lives.
*/
class LockHoldingProcess
{
public:
    enum class Mode
    {
        exclusive,
        shared
    };

    enum class State
    {
        stopped,
        running
    };

    LockHoldingProcess (const juce::File& file, Mode mode, State state);
    ~LockHoldingProcess();

    /** True from the constructor on, until release() or kill(). */
    bool isHolding() const noexcept { return pid > 0; }

    /** Why the child does not hold the lock; empty while it does. */
    const juce::String& whyNot() const noexcept { return reason; }

    /** Continues a stopped child, tells it to end, and waits until it has. */
    void release();

    /** Ends the child with SIGKILL and waits until it has ended. */
    void kill();

    /** Sends the child SIGKILL without waiting for its end: from a watchdog thread, to let go of the
        lock that a call under test waits for. */
    void interrupt() const noexcept;

    static const char* describe (Mode mode) noexcept;
    static const char* describe (State state) noexcept;

    LockHoldingProcess (const LockHoldingProcess&) = delete;
    LockHoldingProcess& operator= (const LockHoldingProcess&) = delete;

private:
    void waitForTheEnd();

    pid_t pid = -1;
    int releaseFd = -1;
    juce::String reason;
};
