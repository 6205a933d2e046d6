#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "network/QRVRequestBase.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/network/BlockingResolver.h"
#include "tests/network/LoopbackHttpServer.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <thread>

// An instance goes at once whatever its requests are waiting for: the requests are left to end on
// their own threads and never reach the instance again.

using Response = LoopbackHttpServer::Response;

namespace
{
    std::unique_ptr<TarvexAudioProcessor> makeInstance()
    {
        return std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
    }

    /** Renders blocks through one instance on a thread of its own, as a host's audio thread. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioProcessor& processorToRun) : processor (processorToRun)
        {
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] {
                juce::AudioBuffer<float> buffer (2, 256);
                juce::MidiBuffer midi;

                while (running.load())
                {
                    buffer.clear();
                    processor.processBlock (buffer, midi);
                    ++blocks;
                }
            });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
            processor.releaseResources();
        }

        std::atomic<long> blocks { 0 };

    private:
        juce::AudioProcessor& processor;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    /** Counts the callbacks of requests, by value, so that it outlives every request. */
    struct Outcome
    {
        std::atomic<int> successes { 0 }, failures { 0 };
    };

    std::shared_ptr<QRVRequestBase> makeCountingRequest (QRVProcessorInterface* processor,
                                                         const juce::String& url,
                                                         const std::shared_ptr<Outcome>& outcome)
    {
        auto request = std::make_shared<QRVRequestBase> ("Counting Request", processor);
        request->url = url;
        request->affectsConnectionState = false; // the instance's own ping alone sets the state
        request->onSuccess = [outcome] (int, const juce::String&) { ++outcome->successes; };
        request->onFailure = [outcome] (int, const juce::String&) { ++outcome->failures; };
        return request;
    }

    class InstanceTeardownTest : public ::testing::Test
    {
    protected:
        InstanceTeardownTest() { LogFileLines::resetProductFolder(); }
    };
}

TEST_F (InstanceTeardownTest, TwoHundredInstancesComeAndGoWhileAudioRunsAndTheServiceNeverAnswers)
{
    LoopbackHttpServer server;
    server.setResponse ("/api/v1/health", Response::hang());
    server.setResponse ("/api/v2/events", Response::hang());
    ScopedServiceBaseUrl serviceAtServer (server.getBaseUrl());

    // A host plays through one instance all along while the others come and go.
    auto playing = makeInstance();
    AudioThread audio (*playing);

    for (int i = 0; i < 200; ++i)
    {
        auto instance = makeInstance();
        instance->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        buffer.clear();
        instance->processBlock (buffer, midi);

        // Sometimes the requests are under way, sometimes not yet.
        if (i % 4 == 0)
            server.waitForRequests ((size_t) i / 4 + 1, 2000);

        instance.reset();

        if (i % 20 == 0)
            TestEnvironment::pumpMessagesUntil ([] { return false; }, 1);
    }

    const auto blocksBefore = audio.blocks.load();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return audio.blocks.load() > blocksBefore; }, 2000))
        << "the playing instance renders on";
    EXPECT_GE (server.getRequests().size(), 50u) << "the instances did make their requests";
}

TEST_F (InstanceTeardownTest, AnAnswerThatArrivesAfterItsInstanceWentIsDropped)
{
    // A queued request is cut off when its instance goes; one that a job runs on its own thread
    // (as the update jobs do) is not, and its answer arrives after the instance has gone.
    struct Case
    {
        const char* name;
        bool queued;
        bool instanceStays;
        int expectedStatus;
        int expectedCallbacks;
    };

    for (const auto& c : { Case { "queued, instance stays", true, true, 500, 1 },
                           Case { "queued, instance gone", true, false, -1, 0 },
                           Case { "on its own thread, instance gone", false, false, 500, 0 } })
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server;
        // The ping is answered late as well, with a status that changes the connection state.
        server.setResponse ("/api/v1/health", Response::slow (400, 503, "busy"));
        server.setResponse ("/api/v2/events", Response::slow (400, 200, {}));
        server.setResponse ("/late", Response::slow (400, 500, "late"));
        ScopedServiceBaseUrl serviceAtServer (server.getBaseUrl());

        auto instance = makeInstance();
        auto outcome = std::make_shared<Outcome>();
        auto request = makeCountingRequest (instance.get(), server.getBaseUrl() + "/late", outcome);
        std::thread ownThread;

        if (c.queued)
            instance->getRequestManager()->addRequest (request);
        else
            ownThread = std::thread ([request] {
                request->runState = 1;
                request->perform();
                request->runState = 2;
            });

        ASSERT_TRUE (
            TestEnvironment::pumpMessagesUntil ([&] { return ! server.getRequestsFor ("/late").empty(); }, 5000));

        if (! c.instanceStays)
            instance.reset();

        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return request->runState.load() == 2; }, 5000));

        if (ownThread.joinable())
            ownThread.join();

        EXPECT_EQ (request->statusCode, c.expectedStatus);
        EXPECT_EQ (outcome->successes.load(), 0);
        EXPECT_EQ (outcome->failures.load(), c.expectedCallbacks);

        if (instance != nullptr)
        {
            EXPECT_TRUE (TestEnvironment::pumpMessagesUntil (
                [&] { return instance->getRequestManager()->isConnectionStateKnown(); },
                5000));
            EXPECT_FALSE (instance->getRequestManager()->isConnected()) << "the late 503 reached the instance";
        }

        // The late ping and events of a gone instance find nobody either; give them time to try.
        juce::Thread::sleep (600);
    }
}

TEST_F (InstanceTeardownTest, AnInstanceGoesWhileItsRequestWaitsForANameLookupThatNeverEnds)
{
    ScopedServiceBaseUrl serviceNobodyResolves (juce::String ("http://service") + BlockingResolver::suffix + ":8080");
    BlockingResolver::arm();

    auto instance = makeInstance();
    const bool held = BlockingResolver::waitForHeld (1, 5000);
    instance.reset();

    EXPECT_TRUE (held) << "the ping looks the service's name up";
    EXPECT_GE (BlockingResolver::getNumHeld(), held ? 1 : 0) << "the instance went without waiting for the lookup";
    EXPECT_TRUE (QRVPlatformLibraryPin::isPinned()) << "a thread was left running, so the code it runs stays loaded";

    // The lookup ends at last, long after the instance; what its request does then reaches nothing.
    BlockingResolver::release();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([] { return BlockingResolver::getNumHeld() == 0; }, 5000));
    juce::Thread::sleep (300);

    // A new instance after it works as ever.
    auto next = makeInstance();
    EXPECT_NE (next->getRequestManager(), nullptr);
}
