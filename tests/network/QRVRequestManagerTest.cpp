/*
 * Runs a request manager against a loopback HTTP server and checks the messages it posts, the
 * notices it raises and the connection state it ends in. Some tests add real requests and then
 * pump the message loop until the completion message is recorded. Others hand finished requests
 * straight to onRequestFinished, which exercises the connection logic with no traffic. The
 * fixture's recorder collects messages for the whole test, so a test that runs a second batch has
 * to clear it before waiting again.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <set>
#include <thread>

#include "tests/network/LoopbackNetworkTest.h"
#include "tests/network/NetworkTestRequests.h"
#include "network/QRVDownloadRequest.h"
#include "notices/QRVIssueConnectionFailed.h"
#include "notices/QRVIssueMaintenanceMode.h"
#include "notices/QRVNetworkMessageIds.h"
#include "network/QRVPingTestRequest.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/TestEnvironment.h"

using Response = LoopbackHttpServer::Response;
namespace Ids = QRVNetworkMessageIds;

namespace
{
    // Ids given to every recorder here. Some tests compare the complete recorded list, so adding
    // an id to this array changes what they must expect.
    const juce::StringArray networkMessages { Ids::networkingRequestsStarted,
                                              Ids::requestFinished,
                                              Ids::allNetworkingRequestsCompleted,
                                              Ids::networkConnectionLost,
                                              Ids::networkConnectionGained };

    class RequestManagerTest : public LoopbackNetworkTest
    {
    protected:
        // The base class constructor has already run, so the processor it provides can be passed
        // on here.
        RequestManagerTest() { recorder = std::make_unique<MessageRecorder> (processor.get(), networkMessages); }

        // Destroys the recorder before the base class part of the fixture, which provides the
        // processor the recorder was built from.
        ~RequestManagerTest() override { recorder.reset(); }

        QRVRequestManager& manager() { return *processor->requestManager; }
        QRVActionableIssueManager& notices() { return *processor->issueManager; }

        juce::StringArray noticeTitles()
        {
            juce::StringArray titles;

            for (auto& n : notices().getIssues())
                titles.add (n->getTitle());

            return titles;
        }

        // Looks at everything recorded so far, not only at what arrives after the call. If a
        // completion message from an earlier batch is still in the recorder, the condition holds
        // at once and nothing is waited for.
        bool pumpUntilAllCompleted (int timeoutMs = 8000)
        {
            return TestEnvironment::pumpMessagesUntil (
                [this] { return recorder->count (Ids::allNetworkingRequestsCompleted) > 0; },
                timeoutMs);
        }

        std::unique_ptr<MessageRecorder> recorder;
    };
}

// isConnected() is false both before any report and after a loss; isConnectionStateKnown() is what
// tells the two apart.
TEST_F (RequestManagerTest, StartsUnknownAndIdle)
{
    EXPECT_FALSE (manager().isConnectionStateKnown());
    EXPECT_FALSE (manager().isConnected());
    EXPECT_FALSE (manager().isTimerRunning());
    EXPECT_EQ (manager().getNumActiveRequests(), 0);
}

TEST_F (RequestManagerTest, CreationBurstAnnouncesOnceAndReapsEveryRequestWithItsOwnId)
{
    server.setResponse ("/api/v1/health", Response::withStatus (200, "ok"));
    server.setResponse ("/api/v2/events", Response::slow (200, 200, ""));

    auto ping = manager().addRequest (std::make_shared<QRVPingTestRequest> (processor.get()));
    ASSERT_NE (ping, nullptr);

    for (auto* name : { "SESSION_START_DAW", "SESSION_START_OS", "SESSION_START_REGION", "SESSION_START_WRAPPER" })
        manager().postEvent (name, "value");

    EXPECT_NE (processor->pools->getPool (2), nullptr) << "events run on the background-download pool";
    EXPECT_TRUE (manager().isTimerRunning());

    ASSERT_TRUE (pumpUntilAllCompleted());
    // The wait ends at the first completion message. Pumping a little longer gives a duplicate or
    // late message the chance to arrive and fail the counts below.
    TestEnvironment::pumpMessagesFor (150);

    EXPECT_EQ (recorder->count (Ids::networkingRequestsStarted), 1);
    EXPECT_EQ (recorder->count (Ids::allNetworkingRequestsCompleted), 1);
    // Completion has to come last, after every finished message and after the connection change
    // caused by the ping.
    EXPECT_EQ (recorder->ids()[recorder->ids().size() - 1], Ids::allNetworkingRequestsCompleted);

    std::set<juce::String> finishedIds;
    for (auto& entry : recorder->received)
        if (entry.id == Ids::requestFinished)
            finishedIds.insert (entry.value1.toString());

    // One ping and four events make five. The set and the message count are both needed: if one id
    // were reported twice and another not at all, the count would still be 5 but the set would
    // hold only 4.
    EXPECT_EQ (finishedIds.size(), 5u);
    EXPECT_EQ (recorder->count (Ids::requestFinished), 5);
    EXPECT_EQ (finishedIds.count (ping->requestId), 1u);

    EXPECT_EQ (server.getRequestsFor ("/api/v1/health").size(), 1u);
    EXPECT_EQ (server.getRequestsFor ("/api/v2/events").size(), 4u);

    // Only the ping tracks the connection.
    EXPECT_TRUE (manager().isConnectionStateKnown());
    EXPECT_TRUE (manager().isConnected());
    EXPECT_EQ (recorder->count (Ids::networkConnectionGained), 1);
    EXPECT_FALSE (manager().isTimerRunning());
    EXPECT_EQ (manager().getNumActiveRequests(), 0);
}

TEST_F (RequestManagerTest, AddingTheSameRequestAgainWhileActiveRunsItOnce)
{
    // The slow reply keeps the first request active while the same object is added a second time.
    server.setResponse ("/slow", Response::slow (300, 200, "x"));
    auto probe = std::make_shared<ProbeRequest> (processor.get(), at ("/slow"));

    EXPECT_EQ (manager().addRequest (probe), probe);
    // A duplicate is not refused with null: the caller gets the request back just as on the first
    // call, and the active count stays at 1.
    EXPECT_EQ (manager().addRequest (probe), probe);
    EXPECT_EQ (manager().getNumActiveRequests(), 1);

    ASSERT_TRUE (pumpUntilAllCompleted());
    EXPECT_EQ (server.getRequestsFor ("/slow").size(), 1u);
    EXPECT_EQ (probe->getOutcomes().size(), 1u);

    int ignored = 0, started = 0;
    // Matching on the end of the line ignores any prefix the log puts in front. The started text
    // includes this probe's request id, so other requests are not counted.
    for (auto& line : LogFileLines::read())
    {
        ignored +=
            line.endsWith ("REQUEST IGNORED DUE TO MATCHING DATA STRING: " + juce::String (probe->getDataString())) ? 1
                                                                                                                    : 0;
        started += line.endsWith ("STARTING REQUEST: Probe RID: " + probe->requestId) ? 1 : 0;
    }

    EXPECT_EQ (ignored, 1);
    EXPECT_EQ (started, 1);
}

TEST_F (RequestManagerTest, ConnectionStateFollowsTheTransitionTable)
{
    // Filled by position, so { 503, true, true } is a tracking request that suppresses its notice,
    // while { -1, false } is untracked and keeps suppress at false.
    struct Report
    {
        int status;
        bool tracks = true;
        bool suppress = false;
    };
    // The reports are fed in order to one manager; the other fields are the state, notices and
    // messages expected after the last of them.
    struct Row
    {
        const char* label;
        std::vector<Report> reports;
        bool known, connected;
        juce::StringArray notices;
        juce::StringArray messages;
    };

    const juce::String lost = Ids::networkConnectionLost, gained = Ids::networkConnectionGained;

    // Only -1 and 503 count as no connection; 404 and 500 still prove that a server answered. The
    // first tracked report is always a change, even when it is a loss. Later ones act only if they
    // flip the state: in "lost stays lost", -1 posts the loss and raises Connection Failed, then
    // 503 finds the connection already lost and adds neither a message nor Maintenance Mode.
    const Row rows[] = {
        { "no connection", { { -1 } }, true, false, { "Connection Failed" }, { lost } },
        { "maintenance", { { 503 } }, true, false, { "Maintenance Mode" }, { lost } },
        { "any other status answers", { { 404 } }, true, true, {}, { gained } },
        { "server error answers", { { 500 } }, true, true, {}, { gained } },
        { "connected then lost", { { 200 }, { -1 } }, true, false, { "Connection Failed" }, { gained, lost } },
        { "connected stays", { { 200 }, { 500 } }, true, true, {}, { gained } },
        { "lost stays lost", { { -1 }, { 503 } }, true, false, { "Connection Failed" }, { lost } },
        { "lost twice", { { -1 }, { -1 } }, true, false, { "Connection Failed" }, { lost } },
        { "regained removes notices", { { 503 }, { 200 } }, true, true, {}, { lost, gained } },
        { "suppressed notice", { { 503, true, true } }, true, false, {}, { lost } },
        { "untracked request", { { -1, false } }, false, false, {}, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        // The manager remembers its state between reports, so each row needs its own processor to
        // start from unknown.
        NetworkTestProcessor fresh;
        MessageRecorder messages (&fresh, networkMessages);

        for (const auto& report : row.reports)
        {
            FinishedRequest request (&fresh, report.status, report.tracks, report.suppress);
            // Nothing is pumped between this call and the checks, so a report made on this thread
            // must have updated the notices and delivered its messages by the time it returns.
            fresh.requestManager->onRequestFinished (&request);
        }

        EXPECT_EQ (fresh.requestManager->isConnectionStateKnown(), row.known);
        EXPECT_EQ (fresh.requestManager->isConnected(), row.connected);

        juce::StringArray titles;
        for (auto& n : fresh.issueManager->getIssues())
            titles.add (n->getTitle());

        EXPECT_EQ (titles, row.notices);
        EXPECT_EQ (messages.ids(), row.messages);
    }
}

TEST_F (RequestManagerTest, RegainingTheConnectionRemovesBothConnectionNotices)
{
    // Both notices are added by hand because a single loss raises just one of them, as the
    // transition table shows.
    notices().addIssue (std::make_shared<QRVIssues::ConnectionFailed> (processor.get()), false, false);
    notices().addIssue (std::make_shared<QRVIssues::MaintenanceMode> (processor.get()), false, false);
    FinishedRequest lostRequest (processor.get(), -1);
    manager().onRequestFinished (&lostRequest);
    // The loss raises Connection Failed again, yet the total stays at 2 and not 3, so a notice
    // already listed is not added twice. The loss itself is needed so that the 200 below counts as
    // a change.
    ASSERT_EQ (noticeTitles().size(), 2);

    FinishedRequest answered (processor.get(), 200);
    manager().onRequestFinished (&answered);
    EXPECT_TRUE (noticeTitles().isEmpty());
}

TEST_F (RequestManagerTest, PingAnsweredWithMaintenanceLosesTheConnectionQuietlyAndADownloadRegainsIt)
{
    server.setResponse ("/api/v1/health", Response::withStatus (503, "maintenance"));
    manager().addRequest (std::make_shared<QRVPingTestRequest> (processor.get()));
    ASSERT_TRUE (pumpUntilAllCompleted());

    EXPECT_TRUE (manager().isConnectionStateKnown());
    EXPECT_FALSE (manager().isConnected());
    EXPECT_EQ (recorder->count (Ids::networkConnectionLost), 1);
    // The same 503 from a request that does not suppress notices would raise Maintenance Mode; the
    // ping changes the state without one.
    EXPECT_EQ (notices().getNumIssues(), 0);

    // A request that tracks the state and does not suppress notices finds no connection ...
    FinishedRequest unreachable (processor.get(), -1);
    manager().onRequestFinished (&unreachable);
    EXPECT_EQ (notices().getNumIssues(), 0) << "the state did not change, so no notice";

    // ... and a download answered 200 brings it back.
    server.setResponse ("/files/a", Response::withStatus (200, "abc"));
    auto download = std::make_shared<QRVDownloadRequest> (processor.get());
    download->initialize (at ("/files/a"), "Installer", TestEnvironment::makeTempFolder ("dl").getChildFile ("a.bin"));
    // Drops the ping's completion message, which would otherwise end the next wait immediately,
    // and restarts the counts checked below at zero.
    recorder->received.clear();
    manager().addRequest (download);
    ASSERT_TRUE (pumpUntilAllCompleted());
    TestEnvironment::pumpMessagesFor (50);

    EXPECT_TRUE (manager().isConnected());
    EXPECT_EQ (recorder->count (Ids::networkConnectionGained), 1);
    // The start is announced once per batch, so the download gets its own message after the ping's
    // batch has completed.
    EXPECT_EQ (recorder->count (Ids::networkingRequestsStarted), 1);
}

TEST_F (RequestManagerTest, SimultaneousReportsPostEachChangeOnce)
{
    constexpr int numThreads = 16;

    // Starting from unknown, sixteen reports of -1 must give one loss, and sixteen of 200 must
    // then give one gain.
    for (int status : { -1, 200 })
    {
        std::vector<std::unique_ptr<FinishedRequest>> requests;
        for (int i = 0; i < numThreads; ++i)
            requests.push_back (std::make_unique<FinishedRequest> (processor.get(), status));

        // Threads spin on this flag until all of them exist, so that their reports overlap instead
        // of running one after another as each thread starts.
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (auto& r : requests)
            threads.emplace_back ([&, request = r.get()] {
                while (! go.load()) {}
                manager().onRequestFinished (request);
            });

        go = true;

        for (auto& t : threads)
            t.join();

        // Delivers what the worker threads caused before the next status is reported, which keeps
        // the loss ahead of the gain in the recorded order.
        TestEnvironment::pumpMessagesFor (100);
    }

    EXPECT_EQ (recorder->count (Ids::networkConnectionLost), 1);
    EXPECT_EQ (recorder->count (Ids::networkConnectionGained), 1);
    EXPECT_EQ (recorder->ids(), juce::StringArray ({ Ids::networkConnectionLost, Ids::networkConnectionGained }));
    // The notice belonging to the loss is removed again by the regained connection, even with
    // reports coming from several threads.
    EXPECT_EQ (notices().getNumIssues(), 0);
}

TEST_F (RequestManagerTest, StoppingThePoolsEndsAHangingRequestAtOnceWithoutAReport)
{
    server.setResponse ("/hang", Response::hang());
    auto probe = std::make_shared<ProbeRequest> (processor.get(), at ("/hang"));
    auto download = std::make_shared<QRVDownloadRequest> (processor.get());
    download->initialize (at ("/hang"), "Installer", TestEnvironment::makeTempFolder ("dl").getChildFile ("a.bin"));
    int downloadCallbacks = 0;
    // Both callbacks get the same lambda, so the counter catches either outcome.
    download->onSuccess = download->onFailure = [&] (int, const juce::String&) { ++downloadCallbacks; };

    manager().addRequest (probe);
    manager().addRequest (download);
    // Both exchanges must have reached the server first; otherwise the stop could hit jobs that
    // had not yet sent anything, and no cancellation would be tested.
    ASSERT_TRUE (server.waitForRequests (2));

    const auto start = juce::Time::getMillisecondCounter();
    processor->pools->stopAllJobs();
    // Unsigned subtraction gives the right span even if the millisecond counter wraps in between.
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    // Well below the connection time-out: the exit request cancelled the exchanges.
    EXPECT_LT (elapsed, (juce::uint32) QRVRequestBase::connectionTimeoutMs - 500) << elapsed << " ms";

    // A stopped text request still calls back; a stopped download does not; neither reports.
    ASSERT_EQ (probe->getOutcomes().size(), 1u);
    EXPECT_EQ (probe->getOutcomes()[0].status, -1);
    EXPECT_FALSE (probe->hasRetried);
    EXPECT_EQ (downloadCallbacks, 0);
    // A reported -1 would make the state known and lost. It is still unknown, so the probe's
    // outcome went to its callback but not to the manager.
    EXPECT_FALSE (manager().isConnectionStateKnown());
    EXPECT_EQ (notices().getNumIssues(), 0);

    // Comes after the checks, so what they saw is the effect of stopAllJobs() alone.
    processor->shutDown();
}
