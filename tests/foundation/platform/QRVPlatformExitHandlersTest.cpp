#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/support/BuildPaths.h"

// What an unload and the process's end do with a module's static objects, seen through a library
// that keeps its exit handlers as the plug-in does (tests/exit-handlers-probe/).

#if JUCE_LINUX
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

namespace
{
    /** The probe library's functions, from one load of it. */
    struct ProbeLibrary
    {
        ProbeLibrary() : handle (::dlopen (BuildPaths::exitHandlersProbeLibrary(), RTLD_NOW | RTLD_LOCAL))
        {
            if (handle == nullptr)
                return;

            whenDestroyed = reinterpret_cast<void (*) (void (*)())> (::dlsym (handle, "probeWhenDestroyed"));
            numHeld = reinterpret_cast<int (*)()> (::dlsym (handle, "probeNumHeldExitHandlers"));
            endHasBegun = reinterpret_cast<bool (*)()> (::dlsym (handle, "probeProcessEndHasBegun"));
        }

        bool isOpen() const { return whenDestroyed != nullptr && numHeld != nullptr && endHasBegun != nullptr; }

        static bool isLoaded()
        {
            auto* loaded = ::dlopen (BuildPaths::exitHandlersProbeLibrary(), RTLD_NOW | RTLD_NOLOAD);

            if (loaded != nullptr)
                ::dlclose (loaded);

            return loaded != nullptr;
        }

        void* handle;
        void (*whenDestroyed) (void (*)()) = nullptr;
        int (*numHeld)() = nullptr;
        bool (*endHasBegun)() = nullptr;
    };

    std::atomic<int> numDestroyed { 0 };

    void countDestroyed() { ++numDestroyed; }
}

TEST (ExitHandlers, EachUnloadDestroysWhatItsLoadMadeAndLeavesNothingBehind)
{
    // A host that loads and unloads a module again and again (a scanner): the module holds its
    // exit handlers itself, and each unload runs them, so the heap in use stays where it was.
    size_t heapAfterTheFirstLoads = 0;

    for (int load = 1; load <= 40; ++load)
    {
        SCOPED_TRACE ("load " + std::to_string (load));
        ProbeLibrary probe;
        ASSERT_TRUE (probe.isOpen()) << ::dlerror();
        probe.whenDestroyed (countDestroyed);
        EXPECT_GE (probe.numHeld(), 1) << "the static object's destructor is the library's to run";

        ::dlclose (probe.handle);
        EXPECT_EQ (numDestroyed.load(), load);
        EXPECT_FALSE (ProbeLibrary::isLoaded());

        if (load == 10)
            heapAfterTheFirstLoads = ::mallinfo2().uordblks;
    }

    EXPECT_LE (::mallinfo2().uordblks, heapAfterTheFirstLoads) << "each load left something behind";
}

namespace
{
    ProbeLibrary* probeOpenAtTheEnd = nullptr;

    /** Registered before the library was loaded, so run after the library's exit handler. */
    void failUnlessTheLibrarySawTheEndBegin (int, void*)
    {
        if (! probeOpenAtTheEnd->endHasBegun())
            std::_Exit (5);
    }
}

TEST (ExitHandlers, TheProcessEndBeginsTheModulesEndAndDestroysNoStaticObjectOfIt)
{
    // A host that ends with the module loaded: the module's one exit handler marks the end as
    // begun, and nothing of the module is destroyed, before or after the other exit handlers.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            ::on_exit (failUnlessTheLibrarySawTheEndBegin, nullptr);
            probeOpenAtTheEnd = new ProbeLibrary();

            if (! probeOpenAtTheEnd->isOpen() || probeOpenAtTheEnd->endHasBegun())
                std::exit (3);

            probeOpenAtTheEnd->whenDestroyed ([] { std::_Exit (6); });
            std::exit (0);
        },
        ::testing::ExitedWithCode (0),
        "");
}

TEST (ExitHandlers, TheProcessEndThatOvertakesTheLoadOfAPinnedModuleDestroysNoStaticObjectOfIt)
{
    // A host thread loads a module while another thread ends the process: the end, past every exit
    // handler, waits for the loader's lock that the load holds, and the module registers its exit
    // handler only then. As the end goes on to finalise the loaded libraries, the static objects of
    // a module that pinned itself as it loaded (as the plug-in does) must still not be destroyed:
    // the loading thread goes on using the module.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            ::setenv ("TARVEX_PROBE_NEVER_UNLOADED", "1", 1);
            ::setenv ("TARVEX_PROBE_TO_LOAD", BuildPaths::exitHandlersProbeLibrary(), 1);
            ::dlopen (BuildPaths::loadWhileTheEndWaitsLibrary(), RTLD_NOW | RTLD_LOCAL);

            // The other thread ends the process.
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif
