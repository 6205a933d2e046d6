#pragma once

#include "network/QRVRequestBase.h"

/**
    A download of a URL into a file, retried once on any failure but an unwritable folder. Its
    user calls initialize, may replace the callbacks and runs it on the user's own pool thread.
*/
class QRVDownloadRequest : public QRVRequestBase
{
public:
    explicit QRVDownloadRequest (QRVProcessorInterface* processorInterface);

    /** Makes this a download of url into destination; a completed download answers the name as
        its response text. Both callbacks are set to do nothing. */
    void initialize (const juce::String& urlToFetch, const juce::String& nameOfDownload, const juce::File& destination);

    /** Always true. */
    bool shouldRetry (int status, const juce::String& responseText) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVDownloadRequest)
};
