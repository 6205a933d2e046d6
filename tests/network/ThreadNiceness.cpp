/*
 * Asks Linux for the nice value of the calling thread.
 */
#include "tests/network/ThreadNiceness.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

int nicenessOfThisThread()
{
#if JUCE_LINUX
    // A nice value of -1 is valid, so only errno, cleared beforehand, tells an error from a
    // result.
    errno = 0;
    const auto niceness = ::getpriority (PRIO_PROCESS, (id_t)::gettid());
    return errno == 0 ? niceness : -100;
#else
    return -100;
#endif
}
