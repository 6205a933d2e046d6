#include "tests/support/WatchedChildProcess.h"

#include "tests/support/ThreadBacktraces.h"

#if defined(__linux__)
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    /** Reads once from the pipe into the stream; what read() returned. */
    ssize_t readOnce (int fd, juce::MemoryOutputStream& into)
    {
        char buffer[4096];
        const auto count = ::read (fd, buffer, sizeof (buffer));

        if (count > 0)
            into.write (buffer, (size_t) count);

        return count;
    }

    juce::String describe (int status)
    {
        if (WIFEXITED (status))
            return "exited with code " + juce::String (WEXITSTATUS (status));

        if (WIFSIGNALED (status))
        {
            const auto* name = ::sigabbrev_np (WTERMSIG (status));
            return "ended by signal " + juce::String (WTERMSIG (status)) + " (" + (name != nullptr ? name : "?") + ")";
        }

        return "ended with wait status " + juce::String (status);
    }
}

WatchedChildProcess::Outcome WatchedChildProcess::run (const juce::StringArray& command,
                                                       std::chrono::seconds hangDeadline)
{
    Outcome outcome;
    int pipeEnds[2] {};

    if (command.isEmpty() || ::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        outcome.ending = "could not be started: no command, or no pipe for its output";
        return outcome;
    }

    std::vector<char*> arguments;

    for (const auto& item : command)
        arguments.push_back (const_cast<char*> (item.toRawUTF8()));

    arguments.push_back (nullptr);

    // The child's end of the pipe is blocking: only the reading end here polls.
    ::fcntl (pipeEnds[1], F_SETFL, 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawnError = ::posix_spawnp (&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawnError != 0)
    {
        ::close (pipeEnds[0]);
        outcome.ending = "could not be started: " + command[0] + ": " + juce::String (std::strerror (spawnError));
        return outcome;
    }

    outcome.started = true;

    // The child's end is a wake-up of its own (a pidfd): waiting for the pipe's end would wait as
    // well for any process the child left behind holding it. Without one, the wait looks every 50 ms.
    const int ended = (int) ::syscall (SYS_pidfd_open, pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + hangDeadline;
    juce::MemoryOutputStream output;
    bool pipeOpen = true;
    int status = 0;
    int lostBecause = 0;

    for (;;)
    {
        const auto reaped = ::waitpid (pid, &status, WNOHANG);

        if (reaped == pid || (reaped < 0 && errno != EINTR))
        {
            lostBecause = reaped < 0 ? errno : 0;
            break;
        }

        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

        if (left.count() <= 0 && ! ThreadBacktraces::isPrintingACrash (pid))
        {
            std::fprintf (stderr,
                          "%s (process %d) still running after %d s; every thread's backtrace of it:\n",
                          command.joinIntoString (" ").toRawUTF8(),
                          (int) pid,
                          (int) hangDeadline.count());
            std::fflush (stderr);
            ThreadBacktraces::print (pid);
            ::kill (pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            outcome.hung = true;
            break;
        }

        // Past the deadline a crash's report is still being printed: looked at again each second.
        const int wait = left.count() <= 0 ? 1000 : (int) left.count();
        pollfd watched[] { { pipeOpen ? pipeEnds[0] : -1, POLLIN, 0 }, { ended, POLLIN, 0 } };
        ::poll (watched, 2, ended >= 0 ? wait : std::min (wait, 50));

        if (pipeOpen && (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            pipeOpen = readOnce (pipeEnds[0], output) != 0;
    }

    // What the child wrote before it ended is in the pipe now (a process it left behind may
    // still hold the pipe open, so this reads what is there and does not wait for the end).
    while (pipeOpen && readOnce (pipeEnds[0], output) > 0) {}

    ::close (pipeEnds[0]);

    if (ended >= 0)
        ::close (ended);

    outcome.output = output.toString();
    outcome.exitedWithZero = lostBecause == 0 && ! outcome.hung && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    outcome.ending = lostBecause != 0
                         ? "lost: its end could not be waited for: " + juce::String (std::strerror (lostBecause))
                     : outcome.hung ? "hung: still running after " + juce::String ((int) hangDeadline.count())
                                          + " s, so it was killed once its threads' backtraces were printed"
                                    : describe (status);
    return outcome;
}

#else

WatchedChildProcess::Outcome WatchedChildProcess::run (const juce::StringArray&, std::chrono::seconds)
{
    Outcome outcome;
    outcome.ending = "could not be started: a watched child is for Linux alone";
    return outcome;
}

#endif
