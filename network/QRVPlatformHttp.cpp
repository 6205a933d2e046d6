#include "network/QRVPlatformHttp.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_LINUX
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>
#endif

namespace QRVPlatformHttp
{
    namespace
    {
        std::atomic<void (*)()> setUpHook { nullptr };
    }

    void setSetUpHookForTests (void (*hook)()) { setUpHook.store (hook); }

#if JUCE_LINUX
    namespace
    {
        /** Where the set-up stands. Made once and never destroyed: the set-up's thread and the
            process's exit wait may use it after every static object of the module has gone. */
        struct SetUpState
        {
            std::mutex mutex;
            std::condition_variable finished;
            bool started = false;
            bool done = false;
            bool available = false;
        };

        SetUpState& state()
        {
            static auto* const setUpState = new SetUpState();
            return *setUpState;
        }

        std::atomic<bool> setUp { false };

        /** Loads the library and its TLS library and sets them up; whether the library was found.
            Touches nothing of JUCE and no object with a destructor. The library found stays loaded
            for the life of the process: JUCE closes its own handle at exit, and unloading libcurl
            then would strand the global state it set up (which leak checkers report as lost
            memory). */
        bool loadAndSetUp()
        {
            if (auto* hook = setUpHook.load())
                hook();

            // The names JUCE itself tries, in its order.
            for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            {
                if (auto* handle = ::dlopen (name, RTLD_LOCAL | RTLD_NOW))
                {
                    if (::dlsym (handle, "curl_multi_init") != nullptr)
                    {
                        // The TLS library would otherwise register its clean-up as an exit handler
                        // in the middle of the global set-up below, after the exit wait of this
                        // set-up: a process ending at that moment would run the clean-up first and
                        // free the TLS library's state under this thread, and later under any
                        // request still running. Told first not to, it keeps its state until the
                        // process is gone. A TLS library that a host set up before keeps its own
                        // exit handler, registered before ours, which so runs after our waits.
                        using InitCrypto = int (*) (std::uint64_t, const void*);
                        constexpr std::uint64_t noExitHandler = 0x00080000; // OPENSSL_INIT_NO_ATEXIT

                        if (auto initCrypto = reinterpret_cast<InitCrypto> (::dlsym (handle, "OPENSSL_init_crypto")))
                            initCrypto (noExitHandler, nullptr);

                        using GlobalInit = int (*) (long);

                        if (auto globalInit = reinterpret_cast<GlobalInit> (::dlsym (handle, "curl_global_init")))
                            globalInit (3); // CURL_GLOBAL_DEFAULT

                        return true;
                    }

                    ::dlclose (handle);
                }
            }

            return false;
        }

        void finishSetUp (bool found)
        {
            auto& setUpState = state();

            {
                const std::lock_guard<std::mutex> lock (setUpState.mutex);
                setUpState.available = found;
                setUpState.done = true;
                setUp.store (true);
            }

            setUpState.finished.notify_all();
        }

        void runSetUp() { finishSetUp (loadAndSetUp()); }

        void runSetUpOnItsThread()
        {
            ::pthread_setname_np (::pthread_self(), "HTTP Set-up");
            runSetUp();
        }

        /** The process's end waits here for a set-up under way. Registered before the set-up
            starts, it runs before every exit handler registered earlier (the module's static
            objects then made among them) and before the libraries' own destructors, which run
            last: none of them can be torn down under the set-up. The exit handlers registered
            later do not concern it: it registers none of its own (see loadAndSetUp), and touches
            nothing that others registered. Not bounded: the set-up waits for nothing but the
            processor and the disk, and a process that ended under it could crash on its way out. */
        void waitAtExitForTheSetUp()
        {
            auto& setUpState = state();
            std::unique_lock<std::mutex> lock (setUpState.mutex);
            setUpState.finished.wait (lock, [&] { return setUpState.done; });
        }

        /** Starts the set-up on a thread of its own, which nothing ever joins. It runs this
            module's code to its last instruction, whenever that is: pinned first, the module stays
            mapped until the process ends, whatever the host does with its own handle, so nobody has
            to wait for the thread to leave it, and the thread releases nothing on its way out.
            Without a pin or an exit wait, or without a thread to spare, the set-up runs here. */
        void startOnItsOwnThread()
        {
            static const bool exitWaitRegistered = std::atexit (waitAtExitForTheSetUp) == 0;

            if (QRVPlatformLibraryPin::pinThisModule() && exitWaitRegistered)
            {
                try
                {
                    std::thread (runSetUpOnItsThread).detach();
                    return;
                }
                catch (const std::system_error&)
                {
                }
            }

            runSetUp();
        }
    }

    void startSetUp()
    {
        auto& setUpState = state();

        {
            const std::lock_guard<std::mutex> lock (setUpState.mutex);

            if (std::exchange (setUpState.started, true))
                return;
        }

        startOnItsOwnThread();
    }

    bool isAvailable()
    {
        startSetUp();

        auto& setUpState = state();
        std::unique_lock<std::mutex> lock (setUpState.mutex);
        setUpState.finished.wait (lock, [&] { return setUpState.done; });
        return setUpState.available;
    }

    bool isSetUp() { return setUp.load(); }
#else
    void startSetUp() {}

    bool isSetUp() { return true; }

    bool isAvailable() { return true; }
#endif
}
