/*
 * Fetches an installer over HTTP within one time limit and replaces the old file only when the new
 * one is complete. runCustom checks the address, runs attempt once or twice and passes the outcome
 * to finish; attempt prepares the folder and temporary file, transfer connects and follows
 * redirects, and receiveBody copies the bytes. The AttemptEnd handed back decides what follows:
 * failed may be retried, refused may not, and stopped bypasses finish. statusCode and responseText
 * are overwritten along the way and hold what the failure log shows.
 */
#include "network/QRVInstallerDownloadRequest.h"
#include "network/QRVDownloadAddress.h"
#include "network/QRVInstallerFiles.h"
#include "network/QRVJobExitWatch.h"
#include "constants/RequestFailureMessages.h"
#include "foundation/platform/QRVPlatformFolders.h"

const char* const QRVInstallerDownloadRequest::addressRefusedText = "Download Address Refused";
const char* const QRVInstallerDownloadRequest::redirectRefusedText = "Redirect Refused";
const char* const QRVInstallerDownloadRequest::downloadTooLargeText = "Download Too Large";
const char* const QRVInstallerDownloadRequest::timeLimitText = "Download Time Limit Reached";

namespace
{
    // Other 3xx answers, such as 304, are not followed and end as a failed attempt at the check
    // for 200.
    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    /** Whether the run's time limit has passed; the watch cancels the stream when it does. */
    bool hasPassed (const QRVJobExitWatch& exitWatch, QRVJobExitWatch::Clock::time_point limit)
    {
        // The clock is asked as well because the watch's own thread may not have woken and set its
        // flag yet.
        return exitWatch.hasMissedDeadline() || QRVJobExitWatch::Clock::now() >= limit;
    }

    /** Ties a stream to the watch for one exchange; detaches before the stream goes. */
    struct WatchedStream
    {
        WatchedStream (QRVJobExitWatch& exitWatchToUse, juce::WebInputStream& stream) : exitWatch (exitWatchToUse)
        {
            exitWatch.setStream (&stream);
        }

        ~WatchedStream() { exitWatch.setStream (nullptr); }

        QRVJobExitWatch& exitWatch;

        JUCE_DECLARE_NON_COPYABLE (WatchedStream)
    };
}

QRVInstallerDownloadRequest::QRVInstallerDownloadRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Download Request", processorInterface)
{
}

QRVInstallerDownloadRequest::~QRVInstallerDownloadRequest() = default;

void QRVInstallerDownloadRequest::initialize (const juce::String& urlToFetch,
                                              const juce::String& nameOfDownload,
                                              const juce::File& destination)
{
    requestType = customRequest;
    url = urlToFetch;
    downloadName = nameOfDownload;
    destinationFile = destination;
    onSuccess = [] (int, const juce::String&) {};
    onFailure = [] (int, const juce::String&) {};
}

void QRVInstallerDownloadRequest::setTimeLimit (int milliseconds) noexcept
{
    timeLimitMs = juce::jmax (1, milliseconds);
}

bool QRVInstallerDownloadRequest::shouldRetry (int, const juce::String&) { return true; }

//==============================================================================
void QRVInstallerDownloadRequest::runCustom()
{
    if (QRVJobExitWatch::currentJobShouldExit())
        return;

    downloadSucceeded = false;
    statusCode = -1;

    if (! QRVDownloadAddress::isPermitted (url))
    {
        finish (false, addressRefusedText, false);
        return;
    }

    // One limit for the whole run: a retry gets only what the first attempt left.
    const auto limit = QRVJobExitWatch::Clock::now() + std::chrono::milliseconds (timeLimitMs);
    juce::String responseText;
    auto end = attempt (limit, responseText);

    // Status -2 is attempt's mark for a folder or file that cannot be written, which a second try
    // would not change. A refusal has its own end value and so never gets here as failed.
    if (end == AttemptEnd::failed && statusCode != -2 && ! QRVJobExitWatch::currentJobShouldExit() && ! hasRetried
        && shouldRetry (statusCode, responseText))
    {
        hasRetried = true;
        end = attempt (limit, responseText);
    }

    if (end != AttemptEnd::stopped)
        finish (end == AttemptEnd::completed, responseText, true);
}

void QRVInstallerDownloadRequest::finish (bool succeeded, const juce::String& responseText, bool report)
{
    // The pass stays in scope to the end of the function, so it covers the callback, the report
    // and the log.
    const auto pass = QRVProcessorGate::enter (gate);

    if (! pass)
        return; // the processor has gone: nobody is left to tell

    // The callback's answer replaces the transfer's outcome, so a completed download can still be
    // logged as a failure.
    succeeded = callBack (succeeded, responseText);

    if (report && ! QRVJobExitWatch::currentJobShouldExit())
        reportToRequestManager();

    if (! succeeded)
        _logRequestFailure (statusCode, responseText);
}

QRVInstallerDownloadRequest::AttemptEnd QRVInstallerDownloadRequest::attempt (TimePoint limit,
                                                                              juce::String& responseText)
{
    // Reset for each attempt: if the first ended with 503 and the second never connects, the
    // status must read -1, not 503.
    downloadSucceeded = false;
    statusCode = -1;
    responseText = RequestFailureMessages::ConnectionFailureMessage;

    const auto folder = destinationFile.getParentDirectory();

    if (! folder.exists())
        folder.createDirectory();

    // An existing installer is tested as well as its folder, so a read-only file is noticed before
    // the download and not at the replacement.
    if (! QRVPlatformFolders::canWrite (folder)
        || (destinationFile.exists() && ! QRVPlatformFolders::canWrite (destinationFile)))
    {
        statusCode = -2;
        responseText = RequestFailureMessages::PermissionsFailureMessage;
        return AttemptEnd::failed;
    }

    // The old installer stays untouched until a complete new one is there to replace it.
    juce::TemporaryFile temporary (destinationFile);
    // The output stream is local to transfer and closed by the time it returns, which lets the
    // finished file be moved. On an early return the TemporaryFile destructor deletes what was
    // received.
    const auto end = transfer (temporary.getFile(), limit, responseText);

    if (end != AttemptEnd::completed)
        return end;

    // The old record goes first, so it can never stand beside the new installer. Until writeRecord
    // succeeds, isReady finds no record and answers false.
    QRVInstallerFiles::getRecordFile (destinationFile).deleteFile();

    if (! temporary.overwriteTargetFileWithTemporary() || ! QRVInstallerFiles::writeRecord (destinationFile))
    {
        responseText = downloadErrorText;
        return AttemptEnd::failed;
    }

    downloadSucceeded = true;
    responseText = downloadName;
    return AttemptEnd::completed;
}

QRVInstallerDownloadRequest::AttemptEnd QRVInstallerDownloadRequest::transfer (const juce::File& target,
                                                                               TimePoint limit,
                                                                               juce::String& responseText)
{
    QRVJobExitWatch exitWatch;

    if (exitWatch.shouldExit())
        return AttemptEnd::stopped;

    // A stop that came during this call must end as stopped, or runCustom would treat it as a
    // failure.
    if (! httpIsAvailable())
        return exitWatch.shouldExit() ? AttemptEnd::stopped : AttemptEnd::failed;

    // One output serves every hop, but only receiveBody writes to it, so the body of a redirect
    // answer never reaches the file.
    juce::FileOutputStream output (target);

    if (output.failedToOpen())
        return AttemptEnd::failed;

    // The watch cancels a blocked connection or read when the limit passes.
    exitWatch.setDeadline (limit);
    auto address = url;

    // hop counts the redirects already followed. With maxRedirects at 5, the answers at hops 0 to
    // 4 may redirect and one at hop 5 is refused, so an attempt makes six requests at most.
    for (int hop = 0;; ++hop)
    {
        // Downloads send neither the User-Agent nor the request-ID line.
        juce::WebInputStream stream (juce::URL::createWithoutParsing (address), false);
        stream.withConnectionTimeout (connectionTimeoutMs);
        stream.withNumRedirectsToFollow (0);

        // Declared after stream and therefore destroyed before it, on return and on continue
        // alike.
        const WatchedStream watched (exitWatch, stream);
        const bool connected = stream.connect (nullptr);

        // Exit and deadline are asked before the result of connect, because a cancelled connection
        // also looks like a failed one.
        if (exitWatch.shouldExit())
            return AttemptEnd::stopped;

        if (hasPassed (exitWatch, limit))
        {
            responseText = timeLimitText;
            return AttemptEnd::refused;
        }

        // An error that comes with a real status goes on, so that statusCode is stored for the
        // log.
        if (! connected || (stream.isError() && stream.getStatusCode() <= 0))
            return AttemptEnd::failed;

        statusCode = stream.getStatusCode();

        if (isRedirect (statusCode))
        {
            // Both calls take the address of this hop, not the first url, so each redirect is
            // judged against the one before it.
            const auto next = QRVDownloadAddress::resolveRedirect (address, stream.getResponseHeaders()["Location"]);

            if (hop >= maxRedirects || ! QRVDownloadAddress::isPermittedRedirect (address, next))
            {
                responseText = redirectRefusedText;
                return AttemptEnd::refused;
            }

            address = next;
            continue;
        }

        if (statusCode != 200)
            return AttemptEnd::failed;

        return receiveBody (stream, output, exitWatch, limit, responseText);
    }
}

QRVInstallerDownloadRequest::AttemptEnd QRVInstallerDownloadRequest::receiveBody (juce::WebInputStream& stream,
                                                                                  juce::FileOutputStream& output,
                                                                                  const QRVJobExitWatch& exitWatch,
                                                                                  TimePoint limit,
                                                                                  juce::String& responseText)
{
    const auto refuse = [&] (const char* text) {
        responseText = text;
        return AttemptEnd::refused;
    };

    // Negative when the server announces no length. The running count alone then limits the body,
    // and the comparison at the end is skipped.
    const auto expectedLength = stream.getTotalLength();

    if (expectedLength > maxDownloadBytes)
        return refuse (downloadTooLargeText);

    juce::int64 received = 0;
    // Blocks of 32768 bytes; exit and time limit are checked between blocks.
    juce::HeapBlock<char> buffer (0x8000);

    while (! stream.isExhausted())
    {
        if (exitWatch.shouldExit())
            return AttemptEnd::stopped;

        if (hasPassed (exitWatch, limit))
            return refuse (timeLimitText);

        const auto numRead = stream.read (buffer.get(), 0x8000);

        // Zero or less can mean the end, an error or a cancel; the checks after the loop tell them
        // apart.
        if (numRead <= 0)
            break;

        received += numRead;

        // Checked before the write, so the file never grows past the limit.
        if (received > maxDownloadBytes)
            return refuse (downloadTooLargeText);

        // A failed write is picked up below through the output's status.
        if (! output.write (buffer.get(), (size_t) numRead))
            break;
    }

    // A cancelled stream looks like an ended one: ask why it ended.
    if (exitWatch.shouldExit())
        return AttemptEnd::stopped;

    if (hasPassed (exitWatch, limit))
        return refuse (timeLimitText);

    // Buffered bytes can still fail to reach a full disk, so the flush must come before the status
    // is read.
    output.flush();

    // With 1000 bytes announced and 900 received, the stream may report no error, yet the attempt
    // fails here.
    if (stream.isError() || output.getStatus().failed() || (expectedLength >= 0 && received != expectedLength))
    {
        responseText = downloadErrorText;
        return AttemptEnd::failed;
    }

    return AttemptEnd::completed;
}
