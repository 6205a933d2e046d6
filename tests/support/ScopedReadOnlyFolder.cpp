#include "tests/support/ScopedReadOnlyFolder.h"

#if defined(__linux__)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace
{
    juce::String systemError (const char* what)
    {
#if defined(__linux__)
        return juce::String (what) + ": " + juce::String (std::strerror (errno));
#else
        return juce::String (what) + " is not offered on this system";
#endif
    }
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f)
    : folder (f)
{
    permissionsCleared = folder.setReadOnly (true);

    if (! permissionsCleared)
        reason = "the folder's permissions could not be changed";
    else if (! refusesWrites())
        mountReadOnly();
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    leaveNamespace();

    if (permissionsCleared)
        folder.setReadOnly (false);
}

bool ScopedReadOnlyFolder::refusesWrites() const
{
    // Tried, not asked: JUCE's hasWriteAccess() answers yes for root whatever the file system.
    const auto probe = folder.getNonexistentChildFile ("probe", ".tmp", false);

    if (probe.create().wasOk())
    {
        probe.deleteFile();
        return false;
    }

    return true;
}

void ScopedReadOnlyFolder::mountReadOnly()
{
#if defined(__linux__)
    const auto path = folder.getFullPathName().toStdString();

    originalNamespace = ::open ("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    originalDirectory = ::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (originalNamespace < 0 || originalDirectory < 0)
    {
        reason = systemError ("opening this thread's mount namespace");
        leaveNamespace();
        return;
    }

    // A new mount namespace for this thread alone (it also gives the thread its own root and
    // working folder, which lets it go back later). Its mounts are made private first, so that
    // the read-only mount below never spreads back into the namespace the rest of the machine uses.
    if (::unshare (CLONE_NEWNS) != 0)
    {
        reason = systemError ("making a mount namespace");
        leaveNamespace();
        return;
    }

    enteredNamespace = true;

    if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        reason = systemError ("making the namespace's mounts private");
    else if (::mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        reason = systemError ("binding the folder onto itself");
    else if (::mount (nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        reason = systemError ("mounting the folder read-only");
    else if (! refusesWrites())
        reason = "the read-only mount still takes writes";

    if (reason.isNotEmpty())
        leaveNamespace();
#else
    reason = systemError ("a read-only mount");
#endif
}

void ScopedReadOnlyFolder::leaveNamespace()
{
#if defined(__linux__)
    // Entering a namespace moves the thread to its root; the working folder is put back too.
    if (enteredNamespace && (::setns (originalNamespace, CLONE_NEWNS) != 0 || ::fchdir (originalDirectory) != 0))
        std::abort(); // the thread would go on seeing the read-only mount

    enteredNamespace = false;

    for (auto* fd : { &originalNamespace, &originalDirectory })
    {
        if (*fd >= 0)
            ::close (*fd);

        *fd = -1;
    }
#endif
}
