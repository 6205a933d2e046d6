/*
 * Turns one blocking update request into a version record or nothing. The callback only notes that
 * a complete answer came; the text itself is the return value of perform, and it is parsed after
 * that call.
 */
#include "network/QRVUpdateService.h"
#include "network/QRVCheckForUpdateRequest.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"

namespace QRVUpdateService
{
    std::optional<QRVLatestVersionRecord> fetchLatestVersion (QRVProcessorInterface* processor,
                                                              const juce::String& what)
    {
        QRVCheckForUpdateRequest request (processor);
        bool answered = false;

        // Only a complete 200 answer calls onSuccess; an oversize body ends in onFailure with 200.
        request.onSuccess = [&answered] (int, const juce::String&) { answered = true; };
        request.onFailure = [] (int, const juce::String&) {};

        const auto responseText = request.perform();

        // Status 200 alone is not enough, because an oversize body also carries it, so the flag
        // has to be set too.
        if (! answered || request.statusCode != 200)
            return std::nullopt;

        juce::String problem;
        auto record = QRVLatestVersionRecord::read (responseText, problem);

        // Only an answer that arrived but could not be read is logged here; problem then holds the
        // reader's reason.
        if (! record.has_value())
            logFailure (processor, what, problem);

        return record;
    }

    void logFailure (QRVProcessorInterface* processor, const juce::String& what, const juce::String& reason)
    {
        QRVLogStream::write (processor, QRVLogLevel::warn, what + " FAILED: " + reason);
    }
}
