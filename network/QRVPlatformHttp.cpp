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
#include <unistd.h>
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
            bool initialising = false; // inside the libraries' global set-up, which the end waits for
            bool ending = false;       // the process has begun to end: no global set-up starts any more
        };

        SetUpState& state()
        {
            static auto* const setUpState = new SetUpState();
            return *setUpState;
        }

        /** The process that started the set-up's thread, 0 before. A child forked from it inherits
            the state, a set-up perhaps under way and even its lock taken, but not the thread. */
        std::atomic<pid_t> startedBy { 0 };

        std::atomic<bool> setUp { false };

        void finishSetUp (bool found)
        {
            auto& setUpState = state();

            {
                const std::lock_guard<std::mutex> lock (setUpState.mutex);
                setUpState.available = found;
                setUpState.done = true;
                setUpState.initialising = false;
                setUp.store (true);
            }

            setUpState.finished.notify_all();
        }

        /** Lets the set-up into the libraries' global set-up unless the process has begun to end;
            from then on the process's end waits for it. */
        bool enterGlobalSetUp()
        {
            auto& setUpState = state();
            const std::lock_guard<std::mutex> lock (setUpState.mutex);

            if (setUpState.ending)
                return false;

            setUpState.initialising = true;
            return true;
        }

        /** Sets the loaded library and its TLS library up, unless the process has begun to end.
            Every symbol is looked up before: a look-up takes the loader's lock, and once inside,
            the process's end waits for this. The global set-up then loads no library of ours: what
            it runs is the libraries' own code, which opens no library in the ordinary set-up (a TLS
            library configured to load a module as it starts is the one exception). */
        bool setUpLoadedLibrary (void* handle)
        {
            using InitCrypto = int (*) (std::uint64_t, const void*);
            using GlobalInit = int (*) (long);
            const auto initCrypto = reinterpret_cast<InitCrypto> (::dlsym (handle, "OPENSSL_init_crypto"));
            const auto globalInit = reinterpret_cast<GlobalInit> (::dlsym (handle, "curl_global_init"));

            if (! enterGlobalSetUp())
                return false;

            // The TLS library would otherwise register its clean-up as an exit handler in the middle
            // of the global set-up below, after the exit wait of this set-up: a process ending at
            // that moment would run the clean-up first and free the TLS library's state under this
            // thread, and later under any request still running. Told first not to, it keeps its
            // state until the process is gone. A TLS library that a host set up before keeps its
            // own exit handler, registered before ours, which so runs after our waits.
            constexpr std::uint64_t noExitHandler = 0x00080000; // OPENSSL_INIT_NO_ATEXIT

            if (initCrypto != nullptr)
                initCrypto (noExitHandler, nullptr);

            if (globalInit != nullptr)
                globalInit (3); // CURL_GLOBAL_DEFAULT

            return true;
        }

        /** Loads the library and its TLS library, sets them up and records whether the library was
            found. Touches nothing of JUCE and no object with a destructor. The library found stays loaded
            for the life of the process: JUCE closes its own handle at exit, and unloading libcurl
            then would strand the global state it set up (which leak checkers report as lost
            memory). A set-up that the process's end overtook before the global set-up leaves it
            undone and returns without a word: the end has already settled it (see
            waitAtExitForTheSetUp). */
        void loadAndSetUp()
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
                        if (setUpLoadedLibrary (handle))
                            finishSetUp (true);

                        return;
                    }

                    ::dlclose (handle);
                }
            }

            if (enterGlobalSetUp())
                finishSetUp (false);
        }

        void runSetUp() { loadAndSetUp(); }

        void runSetUpOnItsThread()
        {
            ::pthread_setname_np (::pthread_self(), "HTTP Set-up");
            runSetUp();
        }

        /** The process's end settles a set-up under way here. Registered before the set-up starts,
            it runs before every exit handler registered earlier (the module's static objects then
            made among them) and before the libraries' own destructors, which run last: none of
            them can be torn down under the libraries' global set-up. The exit handlers registered
            later do not concern it: it registers none of its own (see setUpLoadedLibrary), and
            touches nothing that others registered.

            It waits only for a set-up already inside the global set-up, which waits for nothing but
            the processor and the disk: not for the loader's lock, which the set-up only takes
            before it goes in (loading and looking up), so a process that ends on a thread holding
            that lock (exit in a library's constructor, or in a destructor run by an unload) never
            waits here for a set-up that waits for it. A set-up not yet inside never goes in: its
            thread returns as soon as it comes back from the library's load, and requests that ask
            for its result learn that there is no library. In a child forked while the set-up ran,
            which has the state but not the thread, and perhaps the lock taken for good, it returns
            at once and touches nothing. */
        void waitAtExitForTheSetUp()
        {
            if (startedBy.load() != ::getpid())
                return;

            auto& setUpState = state();

            {
                std::unique_lock<std::mutex> lock (setUpState.mutex);
                setUpState.ending = true;

                if (setUpState.initialising || setUpState.done)
                {
                    setUpState.finished.wait (lock, [&] { return setUpState.done; });
                    return;
                }

                setUpState.available = false;
                setUpState.done = true;
                setUp.store (true);
            }

            setUpState.finished.notify_all();
        }

        /** Starts the set-up on a thread of its own, which nothing ever joins. It runs this
            module's code to its last instruction, whenever that is: pinned first, the module stays
            mapped until the process ends, whatever the host does with its own handle, so nobody has
            to wait for the thread to leave it, and the thread releases nothing on its way out.
            Without a pin or an exit wait, or without a thread to spare, the set-up runs here. */
        void startOnItsOwnThread()
        {
            // Once per process (see startSetUp).
            const bool exitWaitRegistered = std::atexit (waitAtExitForTheSetUp) == 0;

            if (QRVPlatformLibraryPin::pinThisModule() && exitWaitRegistered)
            {
                startedBy.store (::getpid());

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
