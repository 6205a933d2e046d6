// A library whose constructor has the process end on a thread of its own and, while that end waits
// for the loader's lock (which the thread loading this library holds), loads the probe library
// named by TARVEX_PROBE_TO_LOAD: a host thread that loads a module just as another thread ends the
// process. The probe's static object, if destroyed, ends the process with status 6.

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
    /** Whether the thread sleeps in a futex wait: the ending thread's wait for the loader's lock,
        as the process's end runs nothing else that sleeps. */
    bool waitsOnALock (long thread)
    {
        char path[64], line[64] {};
        std::snprintf (path, sizeof (path), "/proc/self/task/%ld/syscall", thread);
        auto* file = std::fopen (path, "r");

        if (file == nullptr)
            return false;

        const bool read = std::fgets (line, sizeof (line), file) != nullptr;
        std::fclose (file);
        return read && std::atol (line) == SYS_futex;
    }

    __attribute__ ((constructor)) void endTheProcessAndLoadTheProbe()
    {
        const char* probe = std::getenv ("TARVEX_PROBE_TO_LOAD");

        if (probe == nullptr)
            return;

        static std::atomic<long> ending { 0 };
        std::thread ([] {
            ending = ::syscall (SYS_gettid);
            std::exit (0);
        }).detach();

        while (ending == 0 || ! waitsOnALock (ending))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        auto* handle = ::dlopen (probe, RTLD_NOW | RTLD_LOCAL);
        auto whenDestroyed =
            handle != nullptr ? reinterpret_cast<void (*) (void (*)())> (::dlsym (handle, "probeWhenDestroyed")) : nullptr;

        if (whenDestroyed == nullptr)
            std::_Exit (3);

        whenDestroyed ([] { std::_Exit (6); });
    }
}
