#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

/**
    Runs another program to its end and keeps what it printed, with a bound on a hang: a child
    still running at the deadline is taken as hung, every thread's backtrace of it is printed to
    this process's standard error (ThreadBacktraces), and it is killed. The deadline guards only
    against a hang; it never decides an outcome of a child that ends. A child busy printing its own
    crash's backtraces (ThreadBacktraces::isPrintingACrash) is given the time that takes.

    The child's standard output and standard error go into one pipe, so its lines keep their order.
    The program is looked up along PATH; it keeps this process's environment and file descriptors
    (but for those opened close-on-exec). A child that execs in place (env, unshare) keeps its
    process id, so the backtraces are of whatever it became.

    Threads: run() blocks the calling thread until the child has ended or been killed; it may be
    called from any thread, and from several at once. This process must not reap its children by
    other means meanwhile (SIGCHLD ignored, waitpid (-1)). Linux only: elsewhere nothing starts.
*/
class WatchedChildProcess
{
public:
    struct Outcome
    {
        /** Whether the program was started at all; when not, ending says why. */
        bool started = false;

        /** Whether it was killed as hung, having had its backtraces printed. */
        bool hung = false;

        /** Whether it ended by calling exit (0). */
        bool exitedWithZero = false;

        /** Its end in words: "exited with code 1", "ended by signal 11 (SEGV)", "hung: ...". */
        juce::String ending;

        /** Everything it printed, standard output and standard error together. */
        juce::String output;
    };

    /** Starts command (its first item the program, the rest its arguments), reads what it prints
        until it ends, and returns how it ended; a child not ended by hangDeadline is treated as
        hung (see above). */
    static Outcome run (const juce::StringArray& command, std::chrono::seconds hangDeadline);
};
