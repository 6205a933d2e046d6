#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "network/QRVPlatformHttp.h"
#include "processor/processing/QRVLifecycleObserver.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/network/ThreadNiceness.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

// The HTTP library's set-up, once per process, is tens of milliseconds of processor work, all of it
// with the dynamic loader's lock held. Whatever else goes on (here: another instance being torn
// down), it runs at the priority of the library's threads, which is the host's: a set-up lowered
// below the host's
// threads would make every thread the host creates, and every library it loads, wait for the
// lock for as long as the busy machine keeps the set-up from running.

#if JUCE_LINUX
namespace
{
    /** What the set-up's hook saw of the thread that runs it. */
    struct SetUpSeen
    {
        static SetUpSeen& get()
        {
            static SetUpSeen seen;
            return seen;
        }

        static void record()
        {
            auto& seen = get();
            const std::lock_guard<std::mutex> lock (seen.mutex);
            seen.niceness = nicenessOfThisThread();
            seen.changed.notify_all();
        }

        /** Waits (bounded) until the set-up has begun; its thread's niceness, or -100. */
        int waitForTheSetUp()
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait_for (lock, std::chrono::seconds (5), [this] { return niceness != -100; });
            return niceness;
        }

        std::mutex mutex;
        std::condition_variable changed;
        int niceness = -100;
    };

    /** Holds one processor's teardown, once its thread pools are gone (and its gate closed), until
        the set-up has begun. */
    class TeardownHold : public QRVLifecycleObserver
    {
    public:
        explicit TeardownHold (const QRVProcessorInterface* processorToHold) : held (processorToHold)
        {
            setObserver (this);
        }

        ~TeardownHold() override { setObserver (nullptr); }

        void processorStepDone (const QRVProcessorInterface* processor, const char* step) override
        {
            if (processor == held && std::strcmp (step, "destroy QRVThreadPoolManager") == 0)
                setUpNiceness.store (SetUpSeen::get().waitForTheSetUp());
        }

        std::atomic<int> setUpNiceness { -100 };

    private:
        const QRVProcessorInterface* const held;
    };
}

TEST (HttpSetUpBesideATeardown, RunsAtTheLibrarysPriorityWhileAnotherInstanceIsTornDown)
{
    // A process of its own: the set-up happens once per process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            QRVPlatformHttp::setSetUpHookForTests (&SetUpSeen::record);
            const auto libraryNiceness = nicenessOfThisThread(); // the starter inherits it

            auto first =
                std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
            auto other = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            TestEnvironment::pumpMessagesUntil ([] { return false; }, 20);

            int setUpNiceness = -100;
            {
                // The requests of both are younger than the age at which they set the library up:
                // the other's asks for it while the first is held in its teardown.
                TeardownHold hold (static_cast<const QRVProcessorInterface*> (first.get()));
                first.reset();
                setUpNiceness = hold.setUpNiceness.load();
            }

            other.reset();

            if (setUpNiceness == -100)
                std::exit (3);

            std::exit (setUpNiceness == libraryNiceness ? 0 : 4);
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif
