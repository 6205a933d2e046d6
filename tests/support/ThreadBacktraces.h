#pragma once

/**
    Every thread's backtrace of a process that crashed or hung, printed where a test's log keeps it:
    a fault that comes once in thousands of runs is read from its frames, not run again.

    The backtraces come from gdb in batch mode ("thread apply all bt"), attached to the process for
    as long as it prints them. They go to standard error, after gdb's own lines about attaching:

        backtraces: process <pid>, <n> threads
        ... gdb's "Thread <k> (...)" block for each thread, with its frames ...
        backtraces: end of process <pid>

    where n is the number of threads the kernel lists for the process while gdb holds them
    stopped, so that a reader (or a test) sees whether every thread is there. Without gdb there is
    one line saying so.
    On a system other than Linux every function here does nothing.

    Threading: each function may be called from any thread. print() and printOfThisProcess()
    allocate nothing and make only async-signal-safe calls (besides getenv), so that a fatal signal's
    handler can call them; they block their caller until gdb has detached, or for at most 60 s.
*/
namespace ThreadBacktraces
{
    /** Prints every thread's backtrace of another process. The caller must be allowed to trace it:
        its parent is, once the process has called allowTracingBy (getppid()) (needed where the
        kernel's Yama module limits tracing to a process's ancestors), and root always is. */
    void print (int pid);

    /** Prints every thread's backtrace of this process, through a gdb of its own that it lets trace
        it; the calling thread is among them, waiting here. */
    void printOfThisProcess();

    /** Lets the process given (and the processes it starts, such as its gdb) trace this process,
        where the Yama module would allow its ancestors alone. */
    void allowTracingBy (int tracer);

    /** From now on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS) first prints
        every thread's backtrace of this process and then goes on to the handler that was there
        before (the default one ends the process by the signal, so whoever waits for it still sees
        that signal). The calling thread gets an alternate stack for the handler, so that a stack
        overflow on it is printed too. While it prints, the thread that crashed is named
        "backtraces" (its own name goes to the report's first line), so that isPrintingACrash()
        tells a process busy with its report from a hung one. */
    void printOnCrash();

    /** Whether the process is printing its crash's backtraces (see printOnCrash()): a supervisor
        gives it the time that takes (60 s at most) instead of killing it as hung. Not for a signal
        handler. */
    bool isPrintingACrash (int pid);
}
