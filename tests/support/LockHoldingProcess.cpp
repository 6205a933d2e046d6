/*
 * Parent and child talk through two pipes: on the first the child reports one byte, '1' for a lock
 * taken or '0' for none, and the second is never written to, its closing being the signal to end.
 * A pid above 0 stands for a child not yet waited for, and each path that reaps the child sets it
 * back to -1.
 */
#include "tests/support/LockHoldingProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    /** Runs in the child only: takes the lock, says so, stops when asked to, then waits for the
        release (or the end of the parent) and ends. */
    [[noreturn]] void holdTheLock (const char* path, int kind, bool stop, int readyFd, int releaseFd, int releaseEnd)
    {
        ::close (releaseEnd);
        const int fd = ::open (path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Without LOCK_NB, flock waits while another holder has a conflicting lock, and the
        // parent's constructor waits with it.
        const char taken = fd >= 0 && ::flock (fd, kind) == 0 ? '1' : '0';

        if (::write (readyFd, &taken, 1) != 1 || taken != '1')
            ::_exit (1);

        if (stop)
            ::raise (SIGSTOP);

        // The read ends with 0 once all write ends are closed, also when the parent dies. That is
        // why the child closes its own copy of that end first.
        char released = 0;

        while (::read (releaseFd, &released, 1) < 0 && errno == EINTR) {}

        ::_exit (0);
    }
}

LockHoldingProcess::LockHoldingProcess (const juce::File& file, Mode mode, State state)
{
    const std::string path = file.getFullPathName().toStdString();
    int ready[2] = { -1, -1 }, release[2] = { -1, -1 };

    if (::pipe2 (ready, O_CLOEXEC) != 0 || ::pipe2 (release, O_CLOEXEC) != 0)
    {
        reason = "pipe: " + juce::String (std::strerror (errno));
        return;
    }

    const auto forked = ::fork();

    if (forked == 0)
        holdTheLock (path.c_str(),
                     mode == Mode::exclusive ? LOCK_EX : LOCK_SH,
                     state == State::stopped,
                     ready[1],
                     release[0],
                     release[1]);

    ::close (ready[1]);
    ::close (release[0]);
    releaseFd = release[1];

    if (forked < 0)
    {
        reason = "fork: " + juce::String (std::strerror (errno));
        ::close (ready[0]);
        return;
    }

    pid = forked;
    char taken = 0;
    ssize_t numRead;

    // Ends with 0 bytes if the child dies before reporting, since the parent has closed its own
    // write end.
    while ((numRead = ::read (ready[0], &taken, 1)) < 0 && errno == EINTR) {}

    ::close (ready[0]);

    if (numRead != 1 || taken != '1')
    {
        reason = "the child could not lock " + file.getFullPathName();
        waitForTheEnd();
        return;
    }

    if (state == State::stopped)
    {
        int status = 0;

        // WUNTRACED makes waitpid return for a stop as well as for an end.
        while (::waitpid (pid, &status, WUNTRACED) < 0 && errno == EINTR) {}

        if (! WIFSTOPPED (status))
        {
            reason = "the child ended instead of stopping";
            // This waitpid has already reaped the child, so its pid must not be signalled or
            // waited for again.
            pid = -1;
        }
    }
}

LockHoldingProcess::~LockHoldingProcess()
{
    kill();

    if (releaseFd >= 0)
        ::close (releaseFd);
}

// Closes the pipe before SIGCONT, so a stopped child finds it closed when it wakes. The descriptor
// becomes -1 to keep the destructor from closing it twice.
void LockHoldingProcess::release()
{
    if (pid <= 0)
        return;

    ::close (std::exchange (releaseFd, -1));
    ::kill (pid, SIGCONT);
    waitForTheEnd();
}

void LockHoldingProcess::kill()
{
    if (pid <= 0)
        return;

    ::kill (pid, SIGKILL);
    waitForTheEnd();
}

// Leaves pid as it is, so the owning thread still reaps the child through release(), kill() or the
// destructor.
void LockHoldingProcess::interrupt() const noexcept
{
    if (pid > 0)
        ::kill (pid, SIGKILL);
}

void LockHoldingProcess::waitForTheEnd()
{
    int status = 0;

    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}

    pid = -1;
}

const char* LockHoldingProcess::describe (Mode mode) noexcept
{
    return mode == Mode::exclusive ? "exclusive" : "shared";
}

const char* LockHoldingProcess::describe (State state) noexcept
{
    return state == State::stopped ? "stopped" : "running";
}
