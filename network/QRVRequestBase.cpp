/*
 * Runs one HTTP request from start to finished callback on the thread that calls it. A text
 * exchange or a file transfer first waits until the HTTP library can be used, then runs under an
 * exit watch that holds the stream and the current deadline. Its outcome is folded into a status
 * and a text, which decide on a single retry. After that the processor's gate is entered once, and
 * the callback, the report to the request manager and the failure log run inside that pass.
 * Leaving early because the job is told to exit skips the retry and the report.
 */
#include "network/QRVRequestBase.h"
#include "network/QRVJobExitWatch.h"
#include "network/QRVPlatformHttp.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "constants/RequestFailureMessages.h"
#include "foundation/logging/QRVExceptionText.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/logging/QRVTypeName.h"
#include "foundation/platform/QRVPlatformFolders.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThreadPoolManagerInterface.h"

#include <atomic>
#include <map>
#include <thread>
#include <typeinfo>

namespace
{
    // Answers null when there is no processor or no thread-pool manager. The constructor calls
    // this while the processor pointer can still be followed; later code holds the shared gate and
    // asks it before using the pointer.
    std::shared_ptr<QRVProcessorGate> gateOf (QRVProcessorInterface* processor)
    {
        if (processor != nullptr)
            if (auto* pools = processor->getThreadPoolManager())
                return pools->getProcessorGate();

        return {};
    }
}

const char* const QRVRequestBase::responseTooLargeText = "Response Too Large";
const char* const QRVRequestBase::downloadErrorText = "An Error Occurred";

QRVRequestBase::QRVRequestBase (const juce::String& requestName, QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      QRVThreadPoolJobBase (requestName),
      name (requestName),
      requestId (juce::Uuid().toDashedString()),
      gate (gateOf (processorInterface))
{
    poolType = 0;
    abandonable = true;
    headers.add ("User-Agent: " + juce::String (JucePlugin_Name) + "/" + JucePlugin_VersionString);
    // The ID is made once per object, so a retry sends the same ID as the first attempt, and the
    // failure log and the data string show it too.
    headers.add ("X-CV-Request-ID: " + requestId);
    runState.store (0);
}

QRVRequestBase::~QRVRequestBase() = default;

void QRVRequestBase::runCustom() {}
void QRVRequestBase::prepareHeaders() {}
bool QRVRequestBase::shouldRetry (int, const juce::String&) { return false; }
void QRVRequestBase::onRequestStarting() {}
bool QRVRequestBase::isSilent() { return false; }

std::string QRVRequestBase::getDataString()
{
    // A std::map iterates in key order, so RequestID comes before ThreadPoolType and equal values
    // give the same string. With ID ab-12 and pool type 0 the result is
    // RequestID=ab-12_ThreadPoolType=0.
    const std::map<std::string, std::string> entries { { "RequestID", requestId.toStdString() },
                                                       { "ThreadPoolType", std::to_string (getPoolType()) } };

    std::string dataString;

    for (const auto& [key, value] : entries)
    {
        if (! dataString.empty())
            dataString += "_";

        dataString += key + "=" + value;
    }

    return dataString;
}

juce::ThreadPoolJob::JobStatus QRVRequestBase::runJob()
{
    // runState is 0 from construction, 1 while the request runs and 2 once it has ended. The last
    // store stands after the catch, so a request that threw reaches 2 as well.
    runState.store (1);

    // Nothing may leave a pool job: an escaping exception would end the whole host.
    try
    {
        switch (requestType)
        {
            case customRequest: runCustom(); break;
            case downloadRequest: downloadToFile(); break;
            case textRequest: perform(); break;
            // requestType is a plain int, so a value outside the enum can arrive here; such a job
            // ends without an exchange or a callback.
            default: break;
        }
    }
    catch (...)
    {
        // Exceptions from onSuccess and onFailure are caught in callBack, so what arrives here
        // comes from elsewhere, such as runCustom, prepareHeaders or shouldRetry. The request is
        // then over: this handler logs but calls no callback.
        logIfReachable (QRVLogLevel::error,
                        "REQUEST " + name + " STOPPED BY AN UNEXPECTED ERROR: " + describeCurrentException());
    }

    runState.store (2);
    return jobHasFinished;
}

bool QRVRequestBase::httpIsAvailable() const
{
    // Loading the library and its TLS library takes tens of milliseconds, and every thread the
    // process creates meanwhile waits for the load (the C runtime's TLS lock). A host's scan
    // creates an instance, destroys it at once and creates the next: a scan's instance is gone, or
    // its scan over, before its requests reach this age. Once the library is set up there is
    // nothing to wait for.
    return waitForTheAgeToSetUp() && waitForTheSetUp();
}

bool QRVRequestBase::waitForTheSetUp() const
{
    // The set-up runs on a thread of its own that no teardown waits for (QRVPlatformHttp): this
    // request only waits for it, and stops waiting when its job is told to exit. A request whose
    // processor has gone has been told so, and starts nothing.
    if (! QRVPlatformHttp::isSetUp())
    {
        if (QRVJobExitWatch::currentJobShouldExit())
            return false;

        QRVPlatformHttp::startSetUp();
    }

    // Polls instead of calling isAvailable straight away, because that call blocks until the
    // set-up ends and would not notice the job being told to exit. The exit is seen within about
    // one 2 ms sleep.
    while (! QRVPlatformHttp::isSetUp())
    {
        if (QRVJobExitWatch::currentJobShouldExit())
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // The set-up has finished by now, so this call has nothing left to wait for and just gives the
    // result.
    return QRVPlatformHttp::isAvailable();
}

bool QRVRequestBase::waitForTheAgeToSetUp() const
{
    // The age counts from construction, not from the start of the job. A request that reaches this
    // point 30 ms after it was made waits about 20 ms more; one that queued for 200 ms does not
    // wait. The steady clock keeps this independent of changes to the system time.
    const auto oldEnough = madeAt + std::chrono::milliseconds (firstSetUpAgeMs);

    while (std::chrono::steady_clock::now() < oldEnough && ! QRVPlatformHttp::isSetUp())
    {
        if (QRVJobExitWatch::currentJobShouldExit())
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // Asked once more because the loop may not have run at all, or may have ended on age or set-up
    // just as the exit came.
    return ! QRVJobExitWatch::currentJobShouldExit();
}

//==============================================================================
QRVRequestBase::TextResult QRVRequestBase::exchangeText (const juce::URL& address, const juce::String& headerText)
{
    TextResult result;
    QRVJobExitWatch exitWatch;

    if (exitWatch.shouldExit() || ! httpIsAvailable())
        return result;

    // The deadline is set after the wait for the library, so the time spent on the set-up does not
    // use up the exchange's own time.
    exitWatch.setDeadline (QRVJobExitWatch::Clock::now() + std::chrono::milliseconds (deadlineMs));

    juce::WebInputStream stream (address, usePost);
    stream.withExtraHeaders (headerText);
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withNumRedirectsToFollow (0);
    // Attached before connect, so that the watch covers connecting as well as reading.
    exitWatch.setStream (&stream);

    if (stream.connect (nullptr))
    {
        result.status = stream.getStatusCode();

        juce::MemoryOutputStream body;
        char buffer[4096];
        // Assumed complete until the size cap says otherwise. A connection that breaks off is
        // caught by the error and deadline test after the loop.
        result.complete = true;

        while (! stream.isExhausted() && ! exitWatch.shouldExit() && ! exitWatch.hasMissedDeadline())
        {
            const auto numRead = stream.read (buffer, (int) sizeof (buffer));

            if (numRead <= 0)
                break;

            // Tested before the write, so the body never grows past the cap. With 4096-byte reads,
            // 255 blocks make 1044480 bytes and the next full block reaches exactly 1048576, which
            // is accepted; one byte more ends the exchange as too large.
            if (body.getDataSize() + (size_t) numRead > (size_t) maxResponseBytes)
            {
                result.complete = false;
                break;
            }

            body.write (buffer, (size_t) numRead);
        }

        result.text = body.toString();
    }

    const bool broken = stream.isError() || exitWatch.hasMissedDeadline();
    // The watch holds a pointer to a local stream that is destroyed before the watch is, so it has
    // to be detached first. The error state is read beforehand.
    exitWatch.setStream (nullptr);

    if (exitWatch.hasMissedDeadline())
        logIfReachable (QRVLogLevel::warn,
                        "REQUEST " + name + " ENDED AT ITS DEADLINE OF " + juce::String (deadlineMs) + " MS");

    // An empty result has status -1, so an exchange that broke after a 200 is reported as a lost
    // connection and its partial text is dropped.
    if (broken)
        return {};

    // The status stays as the server sent it. An oversized 200 therefore reaches perform with
    // complete false, and is a failure there despite its status.
    if (! result.complete)
        result.text = responseTooLargeText;

    return result;
}

juce::String QRVRequestBase::perform()
{
    const auto startTicks = juce::Time::getHighResolutionTicks();

    prepareHeaders();

    const auto address = juce::URL (url).withParameters (parameters);

    // The extra line goes into a copy. A retry runs prepareHeaders again, and adding to the member
    // would send the line twice.
    auto headerLines = headers;

    if (extraHeader.isNotEmpty())
        headerLines.add (extraHeader);

    auto result = exchangeText (address, headerLines.joinIntoString ("\r\n"));

    statusCode = result.status;
    auto responseText = result.status == -1 ? RequestFailureMessages::ConnectionFailureMessage : result.text;
    bool succeeded = statusCode == 200 && result.complete;

    // shouldRetry comes last, so it is asked only about a first attempt that failed and was not
    // stopped. It runs before the gate is entered, so an override cannot count on the processor
    // still being there.
    if (! succeeded && ! QRVJobExitWatch::currentJobShouldExit() && ! hasRetried
        && shouldRetry (statusCode, responseText))
    {
        // Set before the recursive call, which limits the request to two attempts. The first
        // attempt returns the second one's text and makes no callback or report of its own.
        hasRetried = true;
        return perform();
    }

    // The pass is held until the function returns, so it spans the callback, the report and the
    // log lines below.
    const auto pass = QRVProcessorGate::enter (gate);

    if (! pass)
        return responseText; // the processor has gone: nobody is left to tell

    // The outcome may change here: a success callback that throws turns a 200 into a failure,
    // which is then logged with status 200.
    succeeded = callBack (succeeded, responseText);

    if (! QRVJobExitWatch::currentJobShouldExit())
        reportToRequestManager();

    if (! succeeded)
        _logRequestFailure (statusCode, responseText);

    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
    QRVLogStream::write (processor,
                         QRVLogLevel::debug,
                         "TIME FOR STRING (SEC): " + juce::String::formatted ("%f", seconds));

    return responseText;
}

//==============================================================================
QRVRequestBase::TransferEnd QRVRequestBase::transferToFile (const juce::URL& address,
                                                            const juce::File& target,
                                                            juce::String& responseText)
{
    QRVJobExitWatch exitWatch;

    if (exitWatch.shouldExit())
        return TransferEnd::stopped;

    // When the library is missing, done leaves downloadSucceeded false and statusCode at the
    // caller's -1, which the caller treats as a failed connection. Stopped makes the caller return
    // without a callback.
    if (! httpIsAvailable())
        return exitWatch.shouldExit() ? TransferEnd::stopped : TransferEnd::done;

    auto output = target.createOutputStream();

    if (output == nullptr || output->failedToOpen())
        return TransferEnd::done;

    // Connecting and the headers get a text exchange's time; the body then has to keep up the
    // minimum average rate, which each read's deadline enforces even inside a blocked read.
    const auto start = QRVJobExitWatch::Clock::now();
    exitWatch.setDeadline (start + std::chrono::milliseconds (deadlineMs));

    const auto allowBytes = [&] (juce::int64 numBytes) {
        // The allowance grows with the bytes. For the first block, 32768 * 1000 / 65536 gives 500
        // ms, so with the default 20000 ms grace the deadline is 20500 ms after the start. The
        // lower limit of 1 prevents a division by zero, and the 64-bit product has room for the
        // largest download.
        const auto bodyMs = numBytes * 1000 / juce::jmax (1, minimumBytesPerSecond);
        exitWatch.setDeadline (start + std::chrono::milliseconds (graceMs + bodyMs));
    };

    // Downloads send neither the User-Agent nor the request-ID line.
    juce::WebInputStream stream (address, usePost);
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withNumRedirectsToFollow (0);
    exitWatch.setStream (&stream);

    // Every return after the stream is attached goes through here, so that the watch does not keep
    // a pointer to the destroyed stream. A new early return must do the same.
    const auto detachAndEnd = [&] (TransferEnd end) {
        exitWatch.setStream (nullptr);
        return end;
    };

    const bool connected = stream.connect (nullptr);

    if (exitWatch.shouldExit())
        return detachAndEnd (TransferEnd::stopped);

    // No HTTP answer at all is no connection; a broken transfer after a status line is judged below.
    if (! connected || (stream.isError() && stream.getStatusCode() <= 0))
        return detachAndEnd (TransferEnd::done);

    statusCode = stream.getStatusCode();

    if (statusCode != 200)
        return detachAndEnd (TransferEnd::done);

    const auto expectedLength = stream.getTotalLength();
    juce::int64 received = 0;
    bool failed = false;
    juce::HeapBlock<char> buffer (0x8000);

    while (! stream.isExhausted())
    {
        if (exitWatch.shouldExit())
            return detachAndEnd (TransferEnd::stopped);

        // Moves the deadline before each read to cover the bytes so far plus one full block. Time
        // saved by fast blocks stays available to later ones, since the rate is an average from
        // the start.
        allowBytes (received + 0x8000);
        const auto numRead = stream.read (buffer.get(), 0x8000);

        if (numRead <= 0 || exitWatch.hasMissedDeadline())
        {
            // A read that gives nothing is not a failure in itself, as it may be the normal end of
            // the body. The stream's error state and the expected length decide after the loop.
            failed = exitWatch.hasMissedDeadline();
            break;
        }

        received += numRead;

        // The received count includes the new block before the test, so a block that passes the
        // cap is not written. A file of exactly maxDownloadBytes is accepted.
        if (received > maxDownloadBytes || ! output->write (buffer.get(), (size_t) numRead))
        {
            failed = true;
            break;
        }
    }

    if (exitWatch.shouldExit())
        return detachAndEnd (TransferEnd::stopped);

    if (failed && exitWatch.hasMissedDeadline())
        logIfReachable (QRVLogLevel::warn,
                        "DOWNLOAD " + name + " FELL BELOW ITS MINIMUM RATE AFTER " + juce::String (received)
                            + " BYTES");

    // Flushing first brings errors of buffered writes into getStatus.
    output->flush();
    // The length test applies only when the server gave a length: 600 bytes of an announced 1000
    // fail, while an unknown length is not compared.
    failed =
        failed || stream.isError() || output->getStatus().failed() || (expectedLength > 0 && received < expectedLength);
    // Closes the file before the caller moves it over the destination; Windows may refuse to
    // replace a file with one that is still open.
    output.reset();

    if (failed)
        responseText = downloadErrorText;
    else
        downloadSucceeded = true;

    return detachAndEnd (TransferEnd::done);
}

void QRVRequestBase::downloadToFile()
{
    if (QRVJobExitWatch::currentJobShouldExit())
        return;

    downloadSucceeded = false;
    // Set again on each attempt, since a retry starts with the first one's values. A transfer that
    // ends before a status line leaves them as they are, which makes the outcome a connection
    // failure.
    statusCode = -1;
    juce::String responseText = RequestFailureMessages::ConnectionFailureMessage;

    const auto folder = destinationFile.getParentDirectory();

    // The folder has to exist before the write test below, or a first download into a new folder
    // could be taken for a permissions failure.
    if (! folder.exists())
        folder.createDirectory();

    if (destinationFile.existsAsFile())
        destinationFile.deleteFile();

    if (! QRVPlatformFolders::canWrite (destinationFile))
    {
        statusCode = -2;
        responseText = RequestFailureMessages::PermissionsFailureMessage;
    }
    else
    {
        // The temporary file lies beside the destination and is deleted when this block is left,
        // so a stopped or failed transfer leaves no partial file under the destination's name.
        juce::TemporaryFile temporary (destinationFile);
        const auto address = juce::URL (url).withParameters (parameters);

        if (transferToFile (address, temporary.getFile(), responseText) == TransferEnd::stopped)
            return;

        if (downloadSucceeded)
        {
            if (temporary.overwriteTargetFileWithTemporary())
            {
                responseText = downloadName;
            }
            else
            {
                // statusCode is still 200 here, so shouldRetry and onFailure see a 200 with the
                // download error text when just the final move failed.
                downloadSucceeded = false;
                responseText = downloadErrorText;
            }
        }
    }

    // A status of -2 is left out because nothing was transferred: the destination could not be
    // written.
    if (! downloadSucceeded && ! QRVJobExitWatch::currentJobShouldExit() && statusCode != -2 && ! hasRetried
        && shouldRetry (statusCode, responseText))
    {
        hasRetried = true;
        downloadToFile();
        return;
    }

    const auto pass = QRVProcessorGate::enter (gate);

    if (! pass)
        return; // the processor has gone: nobody is left to tell

    const bool succeeded = callBack (downloadSucceeded, responseText);

    if (! QRVJobExitWatch::currentJobShouldExit())
        reportToRequestManager();

    if (! succeeded)
        _logRequestFailure (statusCode, responseText);
}

//==============================================================================
bool QRVRequestBase::callBack (bool succeeded, const juce::String& responseText)
{
    // A callback that throws (a reader of the response that meets text it cannot parse) fails
    // the request; the exception goes no further than the log. Called inside a pass through the
    // gate, so the processor's log is there.
    try
    {
        // A missing onSuccess still counts as success. If onSuccess throws, control goes on to
        // onFailure with the same status and text, so one request can call both, and code in
        // onFailure must allow for a half-finished onSuccess.
        if (succeeded)
        {
            if (onSuccess != nullptr)
                onSuccess (statusCode, responseText);

            return true;
        }
    }
    catch (...)
    {
        QRVLogStream::write (processor,
                             QRVLogLevel::error,
                             "REQUEST " + name + " SUCCESS CALLBACK THREW: " + describeCurrentException());
    }

    try
    {
        if (onFailure != nullptr)
            onFailure (statusCode, responseText);
    }
    catch (...)
    {
        QRVLogStream::write (processor,
                             QRVLogLevel::error,
                             "REQUEST " + name + " FAILURE CALLBACK THREW: " + describeCurrentException());
    }

    return false;
}

void QRVRequestBase::reportToRequestManager()
{
    if (processor != nullptr)
        if (auto* manager = processor->getRequestManager())
            manager->onRequestFinished (this);
}

void QRVRequestBase::logIfReachable (int level, const juce::String& text)
{
    // The pass lives as long as the if statement, so it is held during the write. Meant for code
    // outside a pass, such as the exchanges and runJob's handler; with the gate closed the line is
    // dropped.
    if (const auto pass = QRVProcessorGate::enter (gate))
        QRVLogStream::write (processor, level, text);
}

void QRVRequestBase::_logRequestFailure (int status, const juce::String& responseText)
{
    if (processor == nullptr)
        return;

    const juce::String rule (QRVLogBanner::rule);

    juce::String report;
    // typeid on the object gives the class actually constructed, so the report names the subclass,
    // while the CALLER line is fixed text.
    report << rule << "\n"
           << "====================   BEGIN ERROR LOG   ===================="
           << "\n"
           << "CALLER: void __cdecl QRVRequestBase::_logRequestFailure(int, const String &)"
           << "\n"
           << "CALLING OBJECT TYPE: " << readableTypeName (typeid (*this)) << "\n"
           << "====================       MESSAGE       ===================="
           << "\n"
           << "Request " << name << " (RID: " << requestId << ") FAILED\nStatus code: " << juce::String (status)
           << "\nResponse Text:\n"
           << responseText << "\n"
           << "====================      BACKTRACE      ===================="
           << "\n";

    auto backtrace = juce::StringArray::fromLines (juce::SystemStats::getStackBacktrace());
    // Empty lines go before the count, so the limit of 21 applies to real frames; a shorter trace
    // is written whole.
    backtrace.removeEmptyStrings();

    for (int i = 0; i < juce::jmin (21, backtrace.size()); ++i)
        report << backtrace[i] << "\n";

    report << "====================    END ERROR LOG    ===================="
           << "\n"
           << rule << "\n";

    QRVLogStream::write (processor, QRVLogLevel::error, report);
}
