#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/interfaces/QRVProcessorGate.h"
#include "foundation/interfaces/QRVThreadPoolJobBase.h"

/**
    One HTTP request of the framework, run as a pool job: runJob performs it synchronously on the
    pool thread, calls onSuccess (status 200 only) or onFailure, reports the result to the request
    manager (which derives the connection state from it) and writes a framed error report to the
    log for every failure.

    A result is an int status and a response text: the HTTP status, -1 when there was no usable
    connection (the text is then the connection-failure text) or -2 when a download's folder is
    not writable. Every request sends a User-Agent line and its X-CV-Request-ID line.

    Exchanges are bounded: the connection time-out is short, no redirect is followed (the service
    answers directly; a 3xx is the request's result), a text exchange ends at its deadline and a
    download once it falls below a minimum average rate, a response body is read up to a size cap,
    and the request stops at once when the pool job running it is told to exit. An exchange ended
    by its deadline counts as a broken connection. A stopped
    request neither retries nor reports; a stopped text request still calls onFailure with -1, a
    stopped download calls nothing. A callback that throws is caught here, logged, and turns the
    request into a failed one; nothing leaves runJob.

    The fields are filled by the subclasses' constructors and the request's owner before the run
    and read by the request manager after it; the object is used by one thread at a time.

    A queued request can be abandoned: when its processor goes, the request is not waited for but
    left to end on its pool thread. It holds its address, parameters and headers by value and
    reaches the processor (its callbacks, the report to the request manager, the log) only through
    the processor's gate, which the processor closes as it goes; a result that arrives after that
    is dropped without a callback, report or log line.
*/
class QRVRequestBase : public QRVProcessorAccess,
                       public QRVThreadPoolJobBase
{
public:
    using Callback = std::function<void (int status, const juce::String& responseText)>;

    /** How runJob runs the request. */
    enum RequestType : int
    {
        textRequest = 0,
        downloadRequest = 1,
        customRequest = 2
    };

    /** Connection time-out of every exchange; a transfer that stalls (below 100 bytes per second)
        for as long is abandoned as well. Shorter than the time a stopping pool waits. */
    static constexpr int connectionTimeoutMs = 3000;

    /** The largest response text a text request accepts. */
    static constexpr int maxResponseBytes = 1 << 20;

    /** How long a text exchange may take in all, from connecting to the last byte. */
    static constexpr int textDeadlineMs = 20000;

    /** A download may take downloadGraceMs plus the time its bytes need at this average rate. */
    static constexpr int minimumDownloadBytesPerSecond = 64 * 1024;
    static constexpr int downloadGraceMs = 20000;

    /** The largest file a download accepts. */
    static constexpr juce::int64 maxDownloadBytes = (juce::int64) 1 << 30;

    /** How old a request must be before it sets the HTTP library up, when no request of the
        process has done so yet (see httpIsAvailable). */
    static constexpr int firstSetUpAgeMs = 50;

    /** The response text of a text request whose body is larger than maxResponseBytes. */
    static const char* const responseTooLargeText;

    /** The response text of a download that broke off after the server's 200. */
    static const char* const downloadErrorText;

    /** Sets the job name and `name`, pool type 0, makes the request ID and the two header lines. */
    QRVRequestBase (const juce::String& requestName, QRVProcessorInterface* processorInterface);
    ~QRVRequestBase() override;

    /** Runs the request by requestType; always answers jobHasFinished. */
    JobStatus runJob() override;

    /** The body of a custom request; does nothing here. */
    virtual void runCustom();

    /** Called first by perform; may set extraHeader. Does nothing here. */
    virtual void prepareHeaders();

    /** Whether a failed attempt is repeated once; false here. */
    virtual bool shouldRetry (int status, const juce::String& responseText);

    /** Called by the request manager just before it starts the request; does nothing here. */
    virtual void onRequestStarting();

    /** A silent request does not announce network activity; false here. */
    virtual bool isSilent();

    /** The key under which the request manager files the request:
        "RequestID=<requestId>_ThreadPoolType=<pool type>". */
    virtual std::string getDataString();

    /** Performs a text request on the calling thread and returns the response text. */
    juce::String perform();

    /** Downloads url into destinationFile on the calling thread. */
    void downloadToFile();

    /** Writes the framed ERROR report of a failed request. */
    void _logRequestFailure (int status, const juce::String& responseText);

    juce::String name;
    Callback onSuccess;
    Callback onFailure;
    int statusCode = -1;
    bool usePost = false;
    juce::String url;
    juce::StringPairArray parameters;
    juce::String extraHeader;
    juce::StringArray headers;
    juce::String downloadName;
    juce::File destinationFile;
    bool downloadSucceeded = false;
    juce::String requestId;
    int requestType = textRequest;
    std::atomic<int> runState { 0 };
    bool hasRetried = false;
    bool affectsConnectionState = true;
    bool suppressConnectionNotice = false;

    /** The bounds of this request's exchanges (the defaults above; tests shorten them). */
    int deadlineMs = textDeadlineMs;
    int graceMs = downloadGraceMs;
    int minimumBytesPerSecond = minimumDownloadBytesPerSecond;

protected:
    /** Calls onSuccess (when succeeded) or onFailure with statusCode and the text; a callback that
        throws turns the outcome into a failure and writes one ERROR line naming the callback and
        the exception. Answers whether the request succeeded. Only inside a pass through the gate. */
    bool callBack (bool succeeded, const juce::String& responseText);

    /** Tells the request manager that this request has finished. Only inside a pass through the
        gate. */
    void reportToRequestManager();

    /** Writes a log line if the processor can still be reached. */
    void logIfReachable (int level, const juce::String& text);

    /** Whether HTTP requests can be made (QRVPlatformHttp::isAvailable). A request younger than
        firstSetUpAgeMs waits for that age first, or until another request has set the library
        up; it then starts the library's set-up, unless started, and waits for it. It gives up
        (false) when its job is told to exit meanwhile, as it is when its processor goes; no
        teardown waits for the set-up. */
    bool httpIsAvailable() const;

    /** The processor's gate, taken while the processor is being built or is live; null without a
        thread-pool manager, and then the processor is reached directly. */
    const std::shared_ptr<QRVProcessorGate> gate;

private:
    enum class TransferEnd
    {
        done,
        stopped
    };

    struct TextResult
    {
        int status = -1;
        juce::String text;
        bool complete = false;
    };

    /** Waits until the request is firstSetUpAgeMs old or the library is set up; false when the
        job running the request is told to exit first. */
    bool waitForTheAgeToSetUp() const;

    /** Starts the library's set-up unless started and waits for it; false when the job running
        the request is told to exit first, or when the library is missing. */
    bool waitForTheSetUp() const;

    const std::chrono::steady_clock::time_point madeAt = std::chrono::steady_clock::now();

    TextResult exchangeText (const juce::URL& address, const juce::String& headerText);
    TransferEnd transferToFile (const juce::URL& address, const juce::File& target, juce::String& responseText);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRequestBase)
};
