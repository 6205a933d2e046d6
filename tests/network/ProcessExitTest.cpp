#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "network/QRVPlatformHttp.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

// A process that ends right after its last instance went ends cleanly, whatever that instance's
// requests were doing: the first one may have been setting the HTTP library up, or cleaning its
// stream up, as the C runtime's exit handlers ran.

namespace
{
#if JUCE_LINUX
    /** Whether the HTTP library is in the process: from that moment its first request sets it and
        the TLS library up, which registers exit handlers of its own. */
    bool httpLibraryIsLoaded()
    {
        for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
        {
            if (auto* handle = ::dlopen (name, RTLD_NOW | RTLD_NOLOAD))
            {
                ::dlclose (handle);
                return true;
            }
        }

        return false;
    }

    /** Holds the HTTP library's set-up before it loads anything, until released. */
    struct HttpSetUpHold
    {
        static HttpSetUpHold& get()
        {
            static HttpSetUpHold hold;
            return hold;
        }

        /** The set-up's hook: tells it is held and waits for the release. */
        static void holdHere()
        {
            auto& hold = get();
            std::unique_lock<std::mutex> lock (hold.mutex);
            hold.held = true;
            hold.changed.notify_all();
            hold.changed.wait (lock, [&] { return hold.released; });
        }

        bool isHeld()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return held && ! released;
        }

        void release()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
            changed.notify_all();
        }

        /** Releases the set-up after the time, unless released before. */
        void releaseAfter (std::chrono::milliseconds time)
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait_for (lock, time, [&] { return released; });
            released = true;
            changed.notify_all();
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, released = false;
    };
#endif
}

#if JUCE_LINUX
TEST (ProcessExit, AProcessThatEndsAsItsOnlyInstanceSetsTheHttpLibraryUpEndsCleanly)
{
    // Each run is a process of its own, whose first request loads the library; the instance goes,
    // and the process ends, the moment the library is in, while its set-up is still under way.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (int run = 0; run < 6; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));

        EXPECT_EXIT (
            {
                auto instance =
                    std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
                const bool loaded = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 5000);
                instance.reset();
                std::exit (loaded ? 0 : 3);
            },
            ::testing::ExitedWithCode (0),
            "");
    }
}
#endif

#if JUCE_LINUX
TEST (ProcessExit, AnInstanceDestroyedAtOnceLeavesTheHttpLibraryToTheNextOne)
{
    // A host's scan: the first instance goes moments after it was made (its requests have started
    // on their worker), before they are old enough to load the library, so its teardown waits for
    // no load; the next one's ping still loads it.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            auto first = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            TestEnvironment::pumpMessagesUntil ([] { return false; }, 10);
            first.reset();
            const bool loadedForTheFirst = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 300);

            auto instance = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            const bool loadedForTheNext = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 5000);
            instance.reset();
            std::exit (loadedForTheFirst ? 3 : (loadedForTheNext ? 0 : 4));
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif

#if JUCE_LINUX
TEST (ProcessExit, AnInstanceGoesAtOnceWhileTheHttpLibraryIsSetUpAndTheLastOneWaitsForTheSetUp)
{
    // Two instances live; their requests set the library up, which is held before it loads
    // anything. One instance goes while it is held: its teardown does not wait for the set-up.
    // The last one's teardown, after which the process may end at once, does.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            QRVPlatformHttp::setSetUpHookForTests (&HttpSetUpHold::holdHere);
            auto& hold = HttpSetUpHold::get();

            auto first = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            auto other = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

            if (! TestEnvironment::pumpMessagesUntil ([&] { return hold.isHeld(); }, 5000))
                std::exit (3);

            // A teardown that waits for the set-up ends only when this lets it go.
            std::thread letGoAtLast ([&] { hold.releaseAfter (std::chrono::seconds (5)); });

            first.reset();
            const bool wentWhileHeld = hold.isHeld();

            hold.release();
            other.reset();
            const bool setUpEndedBeforeTheLastWent = QRVPlatformHttp::isSetUp();
            letGoAtLast.join();

            std::exit (! wentWhileHeld ? 4 : (setUpEndedBeforeTheLastWent ? 0 : 5));
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif
