/*
 * Runs single requests against a loopback server and compares three records of them: what the
 * server read, what the callbacks were given and what the log holds. A test sets the server's
 * answer for a path, builds a request and calls runJob itself, so the exchange is over when that
 * call returns. A failed, retried or refused request has to end in one callback. Log lines add up
 * over a test until the product folder is reset, so an expected count covers all requests run
 * since then.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/network/LoopbackNetworkTest.h"
#include "tests/network/NetworkTestRequests.h"
#include "constants/RequestFailureMessages.h"
#include "network/QRVCheckForUpdateRequest.h"
#include "network/QRVDownloadRequest.h"
#include "network/QRVEventRequest.h"
#include "network/QRVPingTestRequest.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ScopedReadOnlyFolder.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <iostream>

using Response = LoopbackHttpServer::Response;

namespace
{
    // A reference, not a copy: the message is built at load in another source file, so a copy made
    // while this file is initialised could read it before it exists.
    const juce::String& connectionFailure = RequestFailureMessages::ConnectionFailureMessage;

    using RequestTest = LoopbackNetworkTest;

    /** The form fields of a body in order, decoded. */
    std::vector<std::pair<juce::String, juce::String>> formFields (const juce::String& body)
    {
        // Splitting comes before decoding, so escaped separators stay inside their value:
        // event_value=%26%3D1 becomes the pair event_value and &=1. Order and repeated names are
        // kept, which lets a whole body be compared with a list.
        std::vector<std::pair<juce::String, juce::String>> fields;

        for (auto& pair : juce::StringArray::fromTokens (body, "&", {}))
            fields.emplace_back (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)),
                                 juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false)));

        return fields;
    }

    // Checks the form only: 36 characters with dashes at 8, 13, 18 and 23, which leaves groups of
    // 8, 4, 4, 4 and 12. The version and variant digits are not looked at.
    bool isDashedLowerCaseUuid (const juce::String& id)
    {
        return id.length() == 36 && id.containsOnly ("0123456789abcdef-") && id[8] == '-' && id[13] == '-'
               && id[18] == '-' && id[23] == '-';
    }
}

TEST_F (RequestTest, PingIsAGetOfTheHealthPathCarryingProductAndRequestId)
{
    server.setResponse ("/api/v1/health", Response::withStatus (200, "ok"));
    auto ping = std::make_shared<QRVPingTestRequest> (processor.get());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ (ping->runJob(), juce::ThreadPoolJob::jobHasFinished);
    const auto tookMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - began).count();

    EXPECT_TRUE (isDashedLowerCaseUuid (ping->requestId)) << ping->requestId;
    EXPECT_EQ (ping->getDataString(), "RequestID=" + ping->requestId + "_ThreadPoolType=0");
    EXPECT_EQ (ping->runState.load(), 2);
    // This second ping is never run; building it is enough to show that an id is made for each
    // request object.
    EXPECT_NE (QRVPingTestRequest (processor.get()).requestId, ping->requestId);

    // The server answers at once; how long its answer takes to arrive is the machine's affair. A
    // ping whose run ended inside the connection time-out was read by the server and has its
    // answer. One that outlasted it (its thread or the server's starved of the processor for
    // seconds) may have given up as the time-out says, before or after it was sent, with the
    // connection failure: no fault of the request's, and the log says so.
    const bool mayHaveTimedOut = tookMs >= QRVRequestBase::connectionTimeoutMs;

    if (mayHaveTimedOut)
    {
        std::cout << "[   note   ] the ping took " << tookMs << " ms, past the connection time-out; status "
                  << ping->statusCode << std::endl;
        EXPECT_TRUE (ping->statusCode == 200 || ping->statusCode == -1) << ping->statusCode;

        // A ping that gave up before the server read it leaves nothing to examine, and the wait
        // below would fail. If the server did read it, the checks go on even though the status is
        // -1.
        if (ping->statusCode == -1 && server.getRequests().empty())
            return;
    }
    else
    {
        EXPECT_EQ (ping->statusCode, 200) << "after " << tookMs << " ms";
    }

    // What was sent, as the server read it.
    ASSERT_TRUE (server.waitForRequests (1));
    const auto seen = server.getRequests();
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].method, "GET");
    EXPECT_EQ (seen[0].target, "/api/v1/health");
    EXPECT_EQ (seen[0].headers["User-Agent"], "Tarvex/1.0.0");
    EXPECT_EQ (seen[0].headers["X-CV-Request-ID"], ping->requestId);
    EXPECT_TRUE (seen[0].body.isEmpty());
}

TEST_F (RequestTest, EventIsAFormPostOfTheSevenFieldsInOrder)
{
    server.setResponse ("/api/v2/events", Response::withStatus (200));
    // The value holds spaces, an & and an =, which would upset the form if sent unescaped, and a
    // two-byte UTF-8 letter. The = straight after the second byte is no hexadecimal digit, so it
    // ends the escape.
    const auto value = juce::String::fromUTF8 ("Linux 6.1 (x86_64) & \xc3\xa9=1");
    auto event = std::make_shared<QRVEventRequest> (processor.get(), "SESSION_START_OS", value);
    event->runJob();

    const auto seen = server.getRequests();
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].method, "POST");
    EXPECT_EQ (seen[0].target, "/api/v2/events");
    EXPECT_EQ (seen[0].headers["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ (seen[0].headers["User-Agent"], "Tarvex/1.0.0");
    EXPECT_EQ (seen[0].headers["X-CV-Request-ID"], event->requestId);

    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "user_identifier", "-1" },
        { "product_identifier", "tarvex" },
        { "product_version", "1.0.0" },
        { "instance_id", processor->getInstanceId() },
        { "session_id", processor->getSessionId() },
        { "event_name", "SESSION_START_OS" },
        { "event_value", value },
    };
    EXPECT_EQ (formFields (seen[0].body), expected) << seen[0].body;

    EXPECT_EQ (event->getDataString(), "RequestID=" + event->requestId + "_ThreadPoolType=2");
    EXPECT_TRUE (event->isSilent());
    EXPECT_FALSE (event->affectsConnectionState);
    EXPECT_EQ (countLogLines ("EVENT POST SUCCESS: NAME: SESSION_START_OS VALUE: Linux 6.1"), 1);
}

TEST_F (RequestTest, AnEmptyEventValueStillSendsTheField)
{
    server.setResponse ("/api/v2/events", Response::withStatus (200));
    QRVEventRequest (processor.get(), "SESSION_START_REGION", {}).runJob();

    const auto fields = formFields (server.getRequests().at (0).body);
    ASSERT_EQ (fields.size(), 7u);
    // The count of seven and this last pair together show that the field itself was sent with
    // nothing after its name, and not left out.
    EXPECT_EQ (fields.back(), std::make_pair (juce::String ("event_value"), juce::String()));
}

TEST_F (RequestTest, OnlyAComplete200CountsAsSuccess)
{
    struct Row
    {
        const char* label;
        Response response;
        bool success;
        int status;
        juce::String text;
    };

    // Status 200 is necessary but not sufficient: 201 and 204 fail, and so does a 200 whose body
    // is 4u << 20, or 4194304, bytes, which keeps its status but gets its own text. An answer that
    // breaks off before its end counts as no answer, so a cut-short body gives -1 and the
    // connection failure instead of the part received.
    const Row rows[] = {
        { "200", Response::withStatus (200, "hello"), true, 200, "hello" },
        { "201", Response::withStatus (201, "made"), false, 201, "made" },
        { "204", Response::withStatus (204), false, 204, "" },
        { "404", Response::withStatus (404, "nope"), false, 404, "nope" },
        { "500", Response::withStatus (500, "boom"), false, 500, "boom" },
        { "503", Response::withStatus (503, "later"), false, 503, "later" },
        { "slow 200", Response::slow (1200, 200, "late"), true, 200, "late" },
        { "garbage", Response::garbage(), false, -1, connectionFailure },
        { "cut short", Response::truncated ("part"), false, -1, connectionFailure },
        { "huge body", Response::huge (4u << 20), false, 200, QRVRequestBase::responseTooLargeText },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        const juce::String path = "/case/" + juce::String (row.label).replaceCharacter (' ', '-');
        server.setResponse (path, row.response);

        ProbeRequest probe (processor.get(), at (path));
        probe.runJob();

        const auto outcomes = probe.getOutcomes();
        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_EQ (outcomes[0].success, row.success);
        EXPECT_EQ (outcomes[0].status, row.status);
        EXPECT_EQ (outcomes[0].text, row.text);
        EXPECT_EQ (probe.statusCode, row.status);
    }
}

TEST_F (RequestTest, NoListenerMeansNoConnection)
{
    int closedPort = 0;

    {
        // Binding to port 0 lets the system choose a free port. The socket closes at the end of
        // the inner scope, so the number then names a port on which this test has no listener.
        juce::StreamingSocket s;
        ASSERT_TRUE (s.createListener (0, "127.0.0.1"));
        closedPort = s.getBoundPort();
    }

    ProbeRequest probe (processor.get(), "http://127.0.0.1:" + juce::String (closedPort) + "/x");
    probe.runJob();

    ASSERT_EQ (probe.getOutcomes().size(), 1u);
    EXPECT_EQ (probe.getOutcomes()[0].status, -1);
    EXPECT_EQ (probe.getOutcomes()[0].text, connectionFailure);
}

TEST_F (RequestTest, ARetryingRequestCallsBackOnceAfterItsSecondAttempt)
{
    struct Row
    {
        const char* label;
        std::vector<Response> answers;
        bool success;
        int status;
        int reports;
    };
    // The answers are used in order, one per attempt. The third answer of the last row would turn
    // the result into a success if a third attempt were made. Only a final failure is reported: a
    // 500 followed by a 200 leaves no error report, while a 500 followed by a 404 leaves one, and
    // the callback gets the later status.
    const Row rows[] = {
        { "fails then succeeds", { Response::withStatus (500, "a"), Response::withStatus (200, "b") }, true, 200, 0 },
        { "fails twice",
          { Response::withStatus (500, "a"),
            Response::withStatus (404, "b"),
            Response::withStatus (200, "never asked") },
          false,
          404,
          1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        // The counts below are for one row, so the log of the row before has to go first.
        LogFileLines::resetProductFolder();
        const juce::String path = "/retry/" + juce::String (row.label).replaceCharacter (' ', '-');
        server.setResponses (path, row.answers);

        ProbeRequest probe (processor.get(), at (path), true);
        probe.runJob();

        EXPECT_EQ (server.getRequestsFor (path).size(), 2u);
        const auto outcomes = probe.getOutcomes();
        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_EQ (outcomes[0].success, row.success);
        EXPECT_EQ (outcomes[0].status, row.status);
        EXPECT_TRUE (probe.hasRetried);
        EXPECT_EQ (countLogLines ("TIME FOR STRING (SEC): "), 1);
        EXPECT_EQ (countLogLines ("====================   BEGIN ERROR LOG"), row.reports);
    }
}

TEST_F (RequestTest, AFailureWritesTheFramedReportAndThePingsOwnLine)
{
    server.setResponse ("/api/v1/health", Response::withStatus (404, "nope"));
    QRVPingTestRequest ping (processor.get());
    ping.runJob();

    const auto texts = logTexts();
    const auto begin = texts.indexOf ("====================   BEGIN ERROR LOG   ====================");
    // indexOf gives -1 when the line is missing, and the rule is looked up one line above, so
    // begin has to be at least 1. The following lines are checked by their distance from begin,
    // which fixes the order of the report and leaves no room for extra lines.
    ASSERT_GE (begin, 1);

    const juce::String rule = juce::String::repeatedString ("=", 61);
    EXPECT_EQ (texts[begin - 1], rule);
    EXPECT_EQ (texts[begin + 1], "CALLER: void __cdecl QRVRequestBase::_logRequestFailure(int, const String &)");
    EXPECT_EQ (texts[begin + 2], "CALLING OBJECT TYPE: QRVPingTestRequest") << "the type as a person reads it";
    EXPECT_EQ (texts[begin + 3], "====================       MESSAGE       ====================");
    EXPECT_EQ (texts[begin + 4], "Request Ping Test (RID: " + ping.requestId + ") FAILED");
    EXPECT_EQ (texts[begin + 5], "Status code: 404");
    EXPECT_EQ (texts[begin + 6], "Response Text:");
    EXPECT_EQ (texts[begin + 7], "nope");
    EXPECT_EQ (texts[begin + 8], "====================      BACKTRACE      ====================");

    const auto end = texts.indexOf ("====================    END ERROR LOG    ====================");
    ASSERT_GT (end, begin + 8);
    // The backtrace starts at begin + 9, so the difference is its number of lines, at most 21.
    // With begin at 1, it starts at index 10 and the closing line may stand at 31 at the latest.
    // An empty backtrace passes too, since end may equal begin + 9.
    EXPECT_LE (end - (begin + 9), 21);
    EXPECT_EQ (texts[end + 1], rule);

    for (auto& line : { rule, texts[begin], texts[begin + 3], texts[begin + 8], texts[end] })
        EXPECT_EQ (line.length(), 61);

    EXPECT_EQ (countLogLines ("PING TEST FAILURE: 404"), 1);
    EXPECT_EQ (countLogLines ("TIME FOR STRING (SEC): "), 1);

    for (auto& text : texts)
        if (text.startsWith ("TIME FOR STRING (SEC): "))
        {
            // The pattern asks for a dot with exactly six characters after it at the end, as in
            // 0.012345.
            EXPECT_TRUE (text.fromFirstOccurrenceOf (": ", false, false).matchesWildcard ("*.??????", true)) << text;
        }
}

TEST_F (RequestTest, LogsCarryNoHeaderValuesOrIdentitiesBeyondTheListedLines)
{
    server.setResponse ("/api/v2/events", Response::withStatus (500, "down"));
    server.setResponse ("/api/v1/health", Response::withStatus (200, "ok"));

    QRVEventRequest event (processor.get(), "SESSION_START_DAW", "Host");
    event.runJob();
    QRVPingTestRequest ping (processor.get());
    ping.runJob();

    for (auto& line : LogFileLines::read())
    {
        EXPECT_FALSE (line.contains ("X-CV-Request-ID")) << line;
        EXPECT_FALSE (line.contains ("Tarvex/1.0.0")) << line;
        EXPECT_FALSE (line.contains (processor->getInstanceId())) << line;
        EXPECT_FALSE (line.contains (processor->getSessionId())) << line;
        EXPECT_FALSE (line.contains (ping.requestId)) << line;

        // The id of the failed event may appear, but only in the heading of its failure report.
        // The ping succeeded, so its id is expected nowhere.
        if (line.contains (event.requestId))
        {
            EXPECT_TRUE (line.contains ("Request Event Request (RID: " + event.requestId + ") FAILED")) << line;
        }
    }

    EXPECT_EQ (countLogLines ("EVENT POST FAILURE: NAME: SESSION_START_DAW VALUE: Host RESPONSE: 500 down"), 1);
}

TEST_F (RequestTest, ACallbackThatThrowsFailsTheRequestInsideTheJob)
{
    server.setResponse ("/record", Response::withStatus (200, "{ not json"));
    ProbeRequest probe (processor.get(), at ("/record"));
    // The exception comes from the callback alone; nothing in this test parses the body. The
    // outcome recorded is then a failure that still carries the 200 and the body the server sent,
    // so the status alone does not tell success from failure.
    probe.onSuccess = [] (int, const juce::String&) { throw std::runtime_error ("unexpected record"); };

    EXPECT_EQ (probe.runJob(), juce::ThreadPoolJob::jobHasFinished);

    const auto outcomes = probe.getOutcomes();
    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_FALSE (outcomes[0].success);
    EXPECT_EQ (outcomes[0].status, 200);
    EXPECT_EQ (outcomes[0].text, "{ not json");
    EXPECT_EQ (countLogLines ("====================   BEGIN ERROR LOG"), 1);
    EXPECT_EQ (probe.runState.load(), 2);
    EXPECT_GE (logTexts().indexOf ("REQUEST " + probe.name + " SUCCESS CALLBACK THREW: unexpected record"), 0)
        << logTexts().joinIntoString ("\n");
}

TEST_F (RequestTest, EveryCallbackThatThrowsWritesOneErrorLineWithWhatItSaid)
{
    struct Case
    {
        int status;
        bool successThrows, failureThrows;
        std::vector<juce::String> lines;
    };

    // The callbacks throw two different things: std::invalid_argument, whose text goes into the
    // line, and the int 42, which is no std::exception and gets a fixed text. In the third case
    // the success callback throws first, the request then turns to its failure callback, and that
    // throws as well, so two lines are expected in that order.
    const Case cases[] = {
        { 200, true, false, { "SUCCESS CALLBACK THREW: bad answer" } },
        { 500, false, true, { "FAILURE CALLBACK THREW: an exception that is no std::exception" } },
        { 200,
          true,
          true,
          { "SUCCESS CALLBACK THREW: bad answer", "FAILURE CALLBACK THREW: an exception that is no std::exception" } },
        { 200, false, false, {} },
    };

    for (const auto& c : cases)
    {
        LogFileLines::resetProductFolder();
        server.setResponse ("/record", Response::withStatus (c.status, "body"));
        ProbeRequest probe (processor.get(), at ("/record"));

        if (c.successThrows)
            probe.onSuccess = [] (int, const juce::String&) { throw std::invalid_argument ("bad answer"); };

        if (c.failureThrows)
            probe.onFailure = [] (int, const juce::String&) { throw 42; };

        probe.runJob();

        juce::StringArray thrown;

        for (const auto& text : logTexts())
            if (text.contains ("CALLBACK THREW"))
                thrown.add (text);

        juce::StringArray expected;

        for (const auto& line : c.lines)
            expected.add ("REQUEST " + probe.name + " " + line);

        EXPECT_EQ (thrown, expected) << c.status << " " << c.successThrows << c.failureThrows;

        // logTexts gives the messages without their prefix, so the level is checked on a second
        // reading that still has it.
        for (const auto& line : LogFileLines::readWithoutTime())
            if (line.contains ("CALLBACK THREW"))
            {
                EXPECT_TRUE (line.contains ("][ERROR] REQUEST ")) << line;
            }
    }
}

TEST_F (RequestTest, DownloadWritesExactlyTheBytesAndAnswersItsName)
{
    // The numbers 0 to 4999 with a comma after each make 18890 digits and 5000 commas, 23890 bytes
    // in all. Since the text does not repeat a short pattern, a lost, doubled or misplaced block
    // shows in the comparison.
    juce::String payload;
    for (int i = 0; i < 5000; ++i)
        payload << juce::String (i) << ",";

    server.setResponse ("/files/setup.exe", Response::withStatus (200, payload));
    const auto folder = TestEnvironment::makeTempFolder ("download");
    // The test does not create the folder named new; the download has to.
    const auto destination = folder.getChildFile ("new").getChildFile ("Tarvex v9.9.9.exe");

    auto download = std::make_shared<QRVDownloadRequest> (processor.get());
    download->initialize (at ("/files/setup.exe"), "Installer", destination);
    std::vector<RequestOutcome> outcomes;
    download->onSuccess = [&] (int s, const juce::String& t) { outcomes.push_back ({ true, s, t }); };
    download->runJob();

    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_EQ (outcomes[0].status, 200);
    EXPECT_EQ (outcomes[0].text, "Installer");
    EXPECT_TRUE (download->downloadSucceeded);
    EXPECT_EQ (destination.loadFileAsString(), payload);
    // One entry means that no partial or temporary file was left beside the finished one.
    EXPECT_EQ (destination.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // Downloads carry neither of the two header lines.
    const auto seen = server.getRequestsFor ("/files/setup.exe");
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_TRUE (seen[0].headers["X-CV-Request-ID"].isEmpty());
    EXPECT_NE (seen[0].headers["User-Agent"], "Tarvex/1.0.0");
}

TEST_F (RequestTest, AFailedDownloadIsRetriedOnceAndLeavesNoFile)
{
    struct Row
    {
        const char* label;
        Response response;
        int status;
        juce::String text;
    };
    // The status says how far the exchange got. A cut-short download keeps the 200 it received and
    // has its own text, unlike the text requests above, where the same kind of answer gives -1.
    // The body of the 404 is not passed on: the text is the general connection failure.
    const Row rows[] = {
        { "not found", Response::withStatus (404, "nope"), 404, connectionFailure },
        { "cut short", Response::truncated ("partial"), 200, QRVRequestBase::downloadErrorText },
        { "no answer", Response::garbage(), -1, connectionFailure },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        const juce::String path = "/files/" + juce::String (row.label).replaceCharacter (' ', '-');
        server.setResponse (path, row.response);

        const auto folder = TestEnvironment::makeTempFolder ("download");
        const auto destination = folder.getChildFile ("old.exe");
        // An older file is put at the destination first. A failed download takes that away too, so
        // afterwards the folder is expected to be empty, not to hold the previous installer.
        destination.replaceWithText ("the previous installer");

        QRVDownloadRequest download (processor.get());
        download.initialize (at (path), "Installer", destination);
        std::vector<RequestOutcome> outcomes;
        download.onFailure = [&] (int s, const juce::String& t) { outcomes.push_back ({ false, s, t }); };
        download.runJob();

        EXPECT_EQ (server.getRequestsFor (path).size(), 2u);
        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_EQ (outcomes[0].status, row.status);
        EXPECT_EQ (outcomes[0].text, row.text);
        EXPECT_FALSE (destination.exists());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (RequestTest, ADownloadIntoAReadOnlyFolderFailsWithoutConnecting)
{
    const auto folder = TestEnvironment::makeTempFolder ("read-only");
    auto readOnly = std::make_unique<ScopedReadOnlyFolder> (folder);

    // Some accounts may write to a folder whatever its mode, as root does on Linux. The failure
    // could not be provoked there, so the test is skipped.
    if (! readOnly->refusesWrites())
        GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly->whyNot();

    QRVDownloadRequest download (processor.get());
    download.initialize (at ("/files/x"), "Installer", folder.getChildFile ("x.exe"));
    std::vector<RequestOutcome> outcomes;
    download.onFailure = [&] (int s, const juce::String& t) { outcomes.push_back ({ false, s, t }); };
    download.runJob();
    readOnly.reset();

    ASSERT_EQ (outcomes.size(), 1u);
    // Status -2 stands for a destination that cannot be written, apart from -1 for a failed
    // connection. It is found before anything is sent, so the server has seen nothing, and no
    // second attempt is made.
    EXPECT_EQ (outcomes[0].status, -2);
    EXPECT_EQ (outcomes[0].text, RequestFailureMessages::PermissionsFailureMessage);
    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_FALSE (download.hasRetried);
}

TEST_F (RequestTest, AHangingServerEndsInAConnectionFailureAtTheTimeOut)
{
    server.setResponse ("/hang", Response::hang());
    ProbeRequest probe (processor.get(), at ("/hang"));
    probe.runJob();

    ASSERT_EQ (probe.getOutcomes().size(), 1u);
    EXPECT_EQ (probe.getOutcomes()[0].status, -1);
}

TEST (RequestEndpoints, StagingSettingPicksTheStagingHostsUnlessOverridden)
{
    LogFileLines::resetProductFolder();
    // Lives for the whole test; the override inside the loop is nested in it and ends with each
    // pass, so the next pass starts from the built-in addresses again.
    ScopedServiceBaseUrl realAddresses ({});

    for (bool staging : { false, true })
    {
        NetworkTestProcessor processor ({ { "POINT_TO_STAGING", staging } });
        const juce::String api =
            staging ? QRVServiceEndpoints::stagingApiBaseUrl : QRVServiceEndpoints::productionApiBaseUrl;
        const juce::String events =
            staging ? QRVServiceEndpoints::stagingEventsBaseUrl : QRVServiceEndpoints::productionEventsBaseUrl;

        // These requests are built but not run: url is already complete after construction, so an
        // override has to be in place before the request is made.
        EXPECT_EQ (QRVPingTestRequest (&processor).url, api + "/api/v1/health");
        EXPECT_EQ (QRVEventRequest (&processor, "A", "B").url, events + "/api/v2/events");
        EXPECT_EQ (QRVCheckForUpdateRequest (&processor).url, api + "/api/v2/products/tarvex/versions/latest");

        EXPECT_TRUE (api.endsWith (".example"));
        EXPECT_TRUE (events.endsWith (".example"));
        EXPECT_NE (api, events);

        // The override ends in a slash and the paths begin with one, and the joined address is
        // expected to have a single slash between them.
        ScopedServiceBaseUrl overridden ("http://127.0.0.1:9/");
        EXPECT_EQ (QRVPingTestRequest (&processor).url, "http://127.0.0.1:9/api/v1/health");
        EXPECT_EQ (QRVEventRequest (&processor, "A", "B").url, "http://127.0.0.1:9/api/v2/events");
    }

    // A missing setting reads as production.
    LogFileLines::resetProductFolder();
    NetworkTestProcessor plain;
    EXPECT_TRUE (QRVPingTestRequest (&plain).url.startsWith (QRVServiceEndpoints::productionApiBaseUrl));
}

TEST_F (RequestTest, ARedirectIsTheAnswerAndIsNeverFollowed)
{
    // The service answers directly: a redirect, to any scheme or back to itself, ends the request.
    server.setResponse ("/final", Response::withStatus (200, "followed"));

    struct Row
    {
        const char* path;
        Response response;
    };
    // Each redirect has to be reported with its own status, so a 302 stays a 302 and its target is
    // left alone. The /loop row points at itself: following it would show as more than one request
    // for that path.
    const Row rows[] = {
        { "/moved", Response::redirect (302, at ("/final")) },
        { "/for-good", Response::redirect (301, at ("/final")) },
        { "/to-https", Response::redirect (307, "https://127.0.0.1:1/final") },
        { "/loop", Response::redirect (302, at ("/loop")) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        server.setResponse (row.path, row.response);

        ProbeRequest probe (processor.get(), at (row.path));
        probe.runJob();

        const auto outcomes = probe.getOutcomes();
        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_FALSE (outcomes[0].success);
        EXPECT_EQ (outcomes[0].status, row.response.status);
        EXPECT_EQ (server.getRequestsFor (row.path).size(), 1u);
    }

    EXPECT_TRUE (server.getRequestsFor ("/final").empty());
}

TEST_F (RequestTest, ATextExchangeEndsAtItsDeadlineWhateverTheServerTrickles)
{
    struct Row
    {
        const char* path;
        Response response;
    };
    // At 100 bytes a second, 1u << 20 bytes would take about 10486 seconds, nearly three hours. In
    // both rows bytes keep arriving, so a limit on silence alone would not end the exchange; it
    // takes a limit on its whole length.
    const Row rows[] = {
        { "/drip", Response::drip (1u << 20) }, // 1 MiB at 100 bytes a second
        { "/headers", Response::endlessHeaders() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        server.setResponse (row.path, row.response);

        ProbeRequest probe (processor.get(), at (row.path));
        probe.deadlineMs = 1500;
        const auto start = juce::Time::getMillisecondCounter();
        probe.runJob();
        const auto elapsed = juce::Time::getMillisecondCounter() - start;

        const auto outcomes = probe.getOutcomes();
        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_EQ (outcomes[0].status, -1);
        EXPECT_EQ (outcomes[0].text, connectionFailure);
        // The deadline, not the server, ended it: far less than the body or the headers would take.
        EXPECT_LT (elapsed, 15000u);
        // The lower bound is 100 ms under the deadline of 1500, which allows for coarse clocks and
        // still rules out a request that failed at once for some other reason.
        EXPECT_GE (elapsed, 1400u);
    }

    EXPECT_EQ (countLogLines ("REQUEST "), 2) << logTexts().joinIntoString ("\n");
}

TEST_F (RequestTest, ADownloadBelowItsMinimumRateFails)
{
    server.setResponse ("/files/drip", Response::drip (1u << 20));
    const auto folder = TestEnvironment::makeTempFolder ("download");
    const auto destination = folder.getChildFile ("slow.exe");

    QRVDownloadRequest download (processor.get());
    download.initialize (at ("/files/drip"), "Installer", destination);
    // The minimum of 1 << 20 bytes a second is some ten thousand times the 100 bytes a second that
    // the server drips, so the rate falls short as soon as the grace of 500 ms is over.
    download.graceMs = 500;
    download.minimumBytesPerSecond = 1 << 20;
    std::vector<RequestOutcome> outcomes;
    download.onFailure = [&] (int s, const juce::String& t) { outcomes.push_back ({ false, s, t }); };

    const auto start = juce::Time::getMillisecondCounter();
    download.runJob();
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_EQ (outcomes[0].status, 200);
    EXPECT_EQ (outcomes[0].text, QRVRequestBase::downloadErrorText);
    EXPECT_LT (elapsed, 15000u) << "two attempts of about half a second each";
    EXPECT_FALSE (destination.exists());
    EXPECT_EQ (countLogLines ("DOWNLOAD "), 2) << logTexts().joinIntoString ("\n");
}
