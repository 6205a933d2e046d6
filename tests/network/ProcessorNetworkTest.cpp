/*
 * Builds the whole plug-in processor against a loopback HTTP server and checks the traffic that
 * its construction alone sets off. Each test sets the server's answers before it creates the
 * processor, then waits until the expected number of requests has arrived. The first test compares
 * what was sent with the processor's own ids and state; the second destroys the processor while
 * its requests are still unanswered and times that.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/network/LoopbackHttpServer.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "network/QRVRequestBase.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/TestEnvironment.h"

using Response = LoopbackHttpServer::Response;

namespace
{
    // createPluginFilter hands over a new object as a base-class pointer, so the result is owned
    // here from the start. The cast is unchecked and relies on the factory making a
    // TarvexAudioProcessor.
    std::unique_ptr<TarvexAudioProcessor> createProcessor()
    {
        return std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
    }

    // Splits first and decodes afterwards, so an escaped & or = inside a value stays part of it:
    // from a=1&b=x%26y, the field b gives x&y. The first match wins, and a missing field gives the
    // same empty string as an empty one.
    juce::String formField (const juce::String& body, const juce::String& name)
    {
        for (auto& pair : juce::StringArray::fromTokens (body, "&", {}))
            if (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)) == name)
                return juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false));

        return {};
    }

    class ProcessorNetworkTest : public ::testing::Test
    {
    protected:
        ProcessorNetworkTest() { LogFileLines::resetProductFolder(); }

        LoopbackHttpServer server;
        ScopedServiceBaseUrl serviceAtServer { server.getBaseUrl() };
    };
}

TEST_F (ProcessorNetworkTest, CreationPingsTheServiceAndTheSessionOwnerPostsItsFourEvents)
{
    server.setResponse ("/api/v1/health", Response::withStatus (200, "ok"));
    server.setResponse ("/api/v2/events", Response::withStatus (200));

    auto processor = createProcessor();
    ASSERT_TRUE (processor->isSessionOwner());
    ASSERT_TRUE (server.waitForRequests (5));

    const auto pings = server.getRequestsFor ("/api/v1/health");
    ASSERT_EQ (pings.size(), 1u);
    EXPECT_EQ (pings[0].method, "GET");
    EXPECT_EQ (pings[0].headers["User-Agent"], "Tarvex/1.0.0");
    EXPECT_EQ (pings[0].headers["X-CV-Request-ID"].length(), 36);

    juce::StringArray eventNames;

    for (auto& event : server.getRequestsFor ("/api/v2/events"))
    {
        EXPECT_EQ (event.method, "POST");
        EXPECT_EQ (formField (event.body, "instance_id"), processor->getInstanceId());
        EXPECT_EQ (formField (event.body, "session_id"), processor->getSessionId());
        EXPECT_EQ (formField (event.body, "product_identifier"), "tarvex");
        eventNames.add (formField (event.body, "event_name"));

        if (formField (event.body, "event_name") == "SESSION_START_OS")
        {
            EXPECT_EQ (formField (event.body, "event_value"), juce::SystemStats::getOperatingSystemName());
        }
    }

    // Events run side by side on their pool, so they may arrive in any order.
    eventNames.sort (false);
    EXPECT_EQ (eventNames,
               juce::StringArray (
                   { "SESSION_START_DAW", "SESSION_START_OS", "SESSION_START_REGION", "SESSION_START_WRAPPER" }));

    // The ping answered: the connection is known and no notice is queued.
    auto* requests = processor->getRequestManager();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([requests] { return requests->isConnectionStateKnown(); }));
    EXPECT_TRUE (requests->isConnected());
    EXPECT_TRUE (processor->getActionableIssueManager()->getIssues().empty());
}

TEST_F (ProcessorNetworkTest, DestroyingTheProcessorWhileItsRequestsHangIsNotHeldUpByThem)
{
    server.setResponse ("/api/v1/health", Response::hang());
    server.setResponse ("/api/v2/events", Response::hang());

    auto processor = createProcessor();
    // Five is one ping and four events; a processor that does not own the session is expected to
    // send the ping alone. Without this wait the destructor could run before any request was
    // hanging.
    ASSERT_TRUE (server.waitForRequests (processor->isSessionOwner() ? 5 : 1));

    const auto start = juce::Time::getMillisecondCounter();
    processor.reset();
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    // Sitting out the hanging requests would last about the full connection time-out, so the limit
    // is set 500 ms below it.
    EXPECT_LT (elapsed, (juce::uint32) QRVRequestBase::connectionTimeoutMs - 500) << elapsed << " ms";
}
