/*
 * Lookups and tests meet over one mutex and condition variable: getaddrinfo counts itself into
 * numHeld, wakes waitForHeld and sleeps until release() clears holding. Names without the suffix
 * touch none of this state and go straight to the next resolver.
 */
#include "tests/network/BlockingResolver.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace
{
    std::mutex mutex;
    std::condition_variable changed;
    int numHeld = 0;
    bool holding = true;

    bool isHeldName (const char* name)
    {
        // The length test comes first, as a shorter name would put the comparison before its
        // start. "service.unanswered.test" has 23 characters and the suffix 16, so the comparison
        // begins at offset 7.
        const auto nameLength = std::strlen (name), suffixLength = std::strlen (BlockingResolver::suffix);
        return nameLength >= suffixLength
               && std::strcmp (name + nameLength - suffixLength, BlockingResolver::suffix) == 0;
    }
}

namespace BlockingResolver
{
    int getNumHeld()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return numHeld;
    }

    bool waitForHeld (int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [count] { return numHeld >= count; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            holding = false;
        }

        changed.notify_all();
    }

    void arm()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        holding = true;
    }
}

// Exported from the test program (see tests/CMakeLists.txt), so that it comes first.
extern "C" int getaddrinfo (const char* name, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (name != nullptr && isHeldName (name))
    {
        std::unique_lock<std::mutex> lock (mutex);
        ++numHeld;
        changed.notify_all();
        // The condition is checked before sleeping, so a lookup made after release() passes
        // straight through. The wait gives up the mutex, which lets release() and the counters in.
        changed.wait (lock, [] { return ! holding; });
        --numHeld;
        changed.notify_all();
        return EAI_AGAIN;
    }

    using Lookup = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
    // RTLD_NEXT skips this definition; a plain call to getaddrinfo would come back here.
    static const auto next = reinterpret_cast<Lookup> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return next (name, service, hints, result);
}
