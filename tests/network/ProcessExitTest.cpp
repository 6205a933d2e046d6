#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "network/QRVPlatformHttp.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/network/HttpSetUpHold.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#if JUCE_LINUX
#include "tests/support/HttpLibraryLoaded.h"
#endif

// A process that ends right after its last instance went ends cleanly, whatever that instance's
// requests were doing: the first one may have been setting the HTTP library up, or cleaning its
// stream up, as the C runtime's exit handlers ran.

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
namespace
{
    // Exit handlers run in the reverse of their registration. The test's own are registered around
    // the set-up's exit wait: one before the set-up starts, which so runs after that wait, and one
    // after it has started, which runs before that wait.

    /** Fails the process's end unless the set-up had finished when the exit handlers reached it. */
    void failUnlessTheSetUpHasFinished()
    {
        if (! QRVPlatformHttp::isSetUp())
            std::_Exit (6);
    }

    /** Lets the held set-up go on, once the process has begun to end. */
    void releaseTheSetUp() { HttpSetUpHold::get().release(); }
}

TEST (ProcessExit, NoInstanceWaitsForAHeldHttpSetUpAndTheProcessEndsOnlyAfterIt)
{
    // Two instances live; their requests start the library's set-up, which is held before it loads
    // anything. Both go while it is held, the last one too, whose teardown also shuts JUCE down:
    // neither waits for it. The process then ends, and its end waits for the set-up, which goes on
    // only as the process's end has begun, before the exit handlers registered earlier run.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            std::atexit (failUnlessTheSetUpHasFinished);
            QRVPlatformHttp::setSetUpHookForTests (&HttpSetUpHold::holdHere);
            auto& hold = HttpSetUpHold::get();

            auto first = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            auto other = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

            if (! TestEnvironment::pumpMessagesUntil ([&] { return hold.isHeld(); }, 5000))
                std::exit (3);

            // A teardown that waits for the set-up ends only when this lets it go.
            std::thread ([&hold] { hold.releaseAfter (std::chrono::seconds (5)); }).detach();

            first.reset();
            const bool firstWentWhileHeld = hold.isHeld();
            other.reset();
            const bool lastWentWhileHeld = hold.isHeld();

            std::atexit (releaseTheSetUp);
            std::exit (! firstWentWhileHeld ? 4 : (lastWentWhileHeld ? 0 : 5));
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif
