#pragma once

#include <juce_core/juce_core.h>

/**
    Lets a test that needs mounts of its own (ScopedReadOnlyFolder, ScopedRefusingFileSystem) run
    where the program is not root: a user may make no mount namespace, but may make a user namespace
    and be root in it, with a mount namespace of its own. A process with threads cannot enter a new
    user namespace, so the test runs again, alone, in a new process of this program started in one
    (util-linux's unshare --map-root-user --mount). There it is root, and takes the same mounts, and
    so tests the same thing, as it does where the program runs as root.

    The new process is watched as a test's own child is (WatchedChildProcess): if it crashes, its
    test prints every thread's backtrace before it ends; if it is still running after two minutes,
    it is taken as hung, this process prints its threads' backtraces and kills it. Either way, and
    on any failure of its, what it printed goes into this test's failure.

    Threads: called on the thread that runs the test, at the top of its body.
*/
class UserNamespaceRerun
{
public:
    /** Where this program is not root and may make no mount namespace itself: runs the current
        test again in a new process that is root in user and mount namespaces of its own, reports
        that run's outcome as this test's own (its failures as failures, its skip with its reason,
        and a process that could not be started in such namespaces as a skip that says why) and
        returns true; the caller then returns at once. Returns false, having done nothing, where
        the program is root (the new process is) or may make mount namespaces: the test runs here
        (in the new process, from then on printing every thread's backtrace if it crashes). */
    static bool ranTheTestThere();
};
