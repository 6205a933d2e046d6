#include "network/QRVPlatformHttp.h"
#include "foundation/interfaces/QRVProcessEnd.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_LINUX
#include <condition_variable>
#include <cstdint>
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
        std::atomic<void (*)()> loadedHook { nullptr };
    }

    void setSetUpHookForTests (void (*hook)()) { setUpHook.store (hook); }

    void setLoadedHookForTests (void (*hook)()) { loadedHook.store (hook); }

#if JUCE_LINUX
    namespace
    {
        /** Where the set-up stands. Made once and never destroyed: the set-up's thread may use it
            after every instance has gone. */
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

        /** Sets the loaded library and its TLS library up. */
        void setUpLoadedLibrary (void* handle)
        {
            using InitCrypto = int (*) (std::uint64_t, const void*);
            using GlobalInit = int (*) (long);
            const auto initCrypto = reinterpret_cast<InitCrypto> (::dlsym (handle, "OPENSSL_init_crypto"));
            const auto globalInit = reinterpret_cast<GlobalInit> (::dlsym (handle, "curl_global_init"));

            // The TLS library would otherwise register its clean-up as an exit handler, which the
            // process's end would run while a request still in flight uses its state, and which,
            // registered on this thread, a child forked at that moment could copy half made. Told
            // first not to, it keeps its state until the process is gone. (A TLS library that a
            // host set up itself keeps the exit handler the host's set-up gave it.)
            constexpr std::uint64_t noExitHandler = 0x00080000; // OPENSSL_INIT_NO_ATEXIT

            if (initCrypto != nullptr)
                initCrypto (noExitHandler, nullptr);

            if (globalInit != nullptr)
                globalInit (3); // CURL_GLOBAL_DEFAULT
        }

        /** Sets the loaded library up, unless the process has begun to end; whether it did. The
            loaded libraries (libcurl, its TLS library, and theirs: GnuTLS, p11-kit, Kerberos, LDAP)
            are finalised by the C library as the process ends, after the exit handlers, on the
            ending thread: a global set-up running then would meet its own library being taken
            apart. So it runs only inside a hold-off of the end, which waits for it: the end meets
            it either not begun (it is not done then) or done. */
        bool setUpUnlessTheEndHasBegun (void* handle)
        {
            const QRVProcessEnd::HoldOff holdOff;

            if (! holdOff.isHolding())
                return false;

            if (auto* hook = loadedHook.load())
                hook();

            setUpLoadedLibrary (handle);
            finishSetUp (true);
            return true;
        }

        /** Loads the library and its TLS library, sets them up and records whether the library was
            found. Touches nothing of JUCE and no object with a destructor. The library found stays
            loaded for the life of the process: JUCE closes its own handle as the module is
            unloaded, and unloading libcurl then would strand the global state it set up (which
            leak checkers report as lost memory). As the process ends, nothing waits for the load,
            which may wait for the loader's lock that the ending thread holds; the end waits only
            for the global set-up under way (setUpUnlessTheEndHasBegun), and a set-up that the end
            overtakes calls nothing of the libraries. */
        void loadAndSetUp()
        {
            if (auto* hook = setUpHook.load())
                hook();

            // The names JUCE itself tries, in its order; nothing once the process is ending.
            for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            {
                if (QRVProcessEnd::hasBegun())
                    break;

                if (auto* handle = ::dlopen (name, RTLD_LOCAL | RTLD_NOW))
                {
                    if (::dlsym (handle, "curl_multi_init") != nullptr)
                    {
                        if (! setUpUnlessTheEndHasBegun (handle))
                            finishSetUp (false);

                        return;
                    }

                    ::dlclose (handle);
                }
            }

            finishSetUp (false);
        }

        void runSetUp() { loadAndSetUp(); }

        void runSetUpOnItsThread()
        {
            ::pthread_setname_np (::pthread_self(), "HTTP Set-up");
            runSetUp();
        }

        /** Starts the set-up on a thread of its own, which nothing ever joins. It runs this
            module's code to its last instruction, whenever that is: pinned first, the module stays
            mapped until the process ends, whatever the host does with its own handle, so nobody has
            to wait for the thread to leave it, and the thread releases nothing on its way out.
            Without a pin, or without a thread to spare, the set-up runs here. */
        void startOnItsOwnThread()
        {
            if (QRVPlatformLibraryPin::pinThisModule())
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
