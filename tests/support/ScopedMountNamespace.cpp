#include "tests/support/ScopedMountNamespace.h"

#if defined(__linux__)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

juce::String ScopedMountNamespace::systemError (const char* what)
{
#if defined(__linux__)
    return juce::String (what) + ": " + juce::String (std::strerror (errno));
#else
    return juce::String (what) + " is not offered on this system";
#endif
}

ScopedMountNamespace::ScopedMountNamespace()
{
#if defined(__linux__)
    originalNamespace = ::open ("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    originalDirectory = ::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (originalNamespace < 0 || originalDirectory < 0)
    {
        reason = systemError ("opening this thread's mount namespace");
        leave();
        return;
    }

    // A new mount namespace for this thread alone (it also gives the thread its own root and
    // working folder, which lets it go back later). Its mounts are made private first, so that
    // whatever is mounted in it never spreads back into the namespace the rest of the machine uses.
    if (::unshare (CLONE_NEWNS) != 0)
    {
        reason = systemError ("making a mount namespace");
        leave();
        return;
    }

    entered = true;

    if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        reason = systemError ("making the namespace's mounts private");
        leave();
    }
#else
    reason = systemError ("a mount namespace");
#endif
}

ScopedMountNamespace::~ScopedMountNamespace() { leave(); }

void ScopedMountNamespace::leave()
{
#if defined(__linux__)
    // Entering a namespace moves the thread to its root; the working folder is put back too.
    if (entered && (::setns (originalNamespace, CLONE_NEWNS) != 0 || ::fchdir (originalDirectory) != 0))
        std::abort(); // the thread would go on seeing the namespace's mounts

    entered = false;

    for (auto* fd : { &originalNamespace, &originalDirectory })
    {
        if (*fd >= 0)
            ::close (*fd);

        *fd = -1;
    }
#endif
}
