/*
 * Sets up the shared request base to fetch a URL into a file. initialize comes before the run, and
 * callbacks of one's own are installed after it, because it overwrites both.
 */
#include "network/QRVDownloadRequest.h"

QRVDownloadRequest::QRVDownloadRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Download Request", processorInterface)
{
}

void QRVDownloadRequest::initialize (const juce::String& urlToFetch,
                                     const juce::String& nameOfDownload,
                                     const juce::File& destination)
{
    requestType = downloadRequest;
    url = urlToFetch;
    downloadName = nameOfDownload;
    destinationFile = destination;
    // Empty functions leave something callable in place when the user installs neither.
    onSuccess = [] (int, const juce::String&) {};
    onFailure = [] (int, const juce::String&) {};
}

bool QRVDownloadRequest::shouldRetry (int, const juce::String&) { return true; }
