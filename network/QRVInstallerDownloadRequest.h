#pragma once

#include "network/QRVRequestBase.h"
#include <chrono>

class QRVJobExitWatch;

/**
    The download of a new version's installer: a "Download Request" that fetches its URL into a
    temporary file beside the installer and replaces the installer only when the transfer is
    complete, then records the new file's size and SHA-256 beside it (QRVInstallerFiles). A
    transfer that does not complete leaves the file that was there, and its record, as they were.

    What it refuses, each a failure with its own response text and without a retry:
    - a starting address that QRVDownloadAddress does not permit (no connection is made and the
      request manager is not told, since nothing was learned about the service);
    - a redirect to another scheme or to an address that is not permitted, or more than
      maxRedirects of them (redirects are followed here, one hop at a time, never by the
      platform's HTTP library);
    - a body larger than QRVRequestBase::maxDownloadBytes, announced or received;
    - a run that outlasts its time limit, which cancels the transfer even while it is blocked.
    Other failures (no connection, a status other than 200, a transfer that breaks off) are
    retried once, as every download is. A pool job told to exit stops the transfer at once, with
    no callback and no report.

    The owner fills it on its own thread (initialize, setTimeLimit, callbacks) and runs it there
    with runJob; the callbacks and the report run on that thread too.
*/
class QRVInstallerDownloadRequest : public QRVRequestBase
{
public:
    explicit QRVInstallerDownloadRequest (QRVProcessorInterface* processorInterface);
    ~QRVInstallerDownloadRequest() override;

    /** Makes this a download of urlToFetch into destination; a completed download answers the
        name as its response text. Both callbacks are set to do nothing. */
    void initialize (const juce::String& urlToFetch, const juce::String& nameOfDownload, const juce::File& destination);

    /** The time limit of the whole run, both attempts included, in milliseconds (at least 1). */
    void setTimeLimit (int milliseconds) noexcept;

    /** Thirty minutes: an installer of a few hundred MB on a slow line. */
    static constexpr int defaultTimeLimitMs = 30 * 60 * 1000;

    /** The most redirects one attempt follows. */
    static constexpr int maxRedirects = 5;

    /** Response texts of the refusals. */
    static const char* const addressRefusedText;
    static const char* const redirectRefusedText;
    static const char* const downloadTooLargeText;
    static const char* const timeLimitText;

    /** The download; runJob calls it. */
    void runCustom() override;

    /** True: a failure that is not a refusal is tried once more. */
    bool shouldRetry (int status, const juce::String& responseText) override;

private:
    enum class AttemptEnd
    {
        completed,
        failed,
        refused,
        stopped
    };
    using TimePoint = std::chrono::steady_clock::time_point;

    AttemptEnd attempt (TimePoint limit, juce::String& responseText);
    AttemptEnd transfer (const juce::File& target, TimePoint limit, juce::String& responseText);
    AttemptEnd receiveBody (juce::WebInputStream& stream,
                            juce::FileOutputStream& output,
                            const QRVJobExitWatch& exitWatch,
                            TimePoint limit,
                            juce::String& responseText);
    void finish (bool succeeded, const juce::String& responseText, bool report);

    int timeLimitMs = defaultTimeLimitMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVInstallerDownloadRequest)
};
