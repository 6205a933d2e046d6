#pragma once

#include <juce_events/juce_events.h>
#include <memory>
#include <utility>
#include <vector>

#include "notices/QRVActionableIssueManager.h"
#include "network/QRVRequestManager.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/services/QRVMessageManager.h"
#include "foundation/services/QRVThreadPoolManager.h"
#include "tests/support/FakeProcessorInterface.h"

/**
    A processor stand-in with the real managers the network layer uses: settings, logger, pools,
    message bus, notice queue and request manager, built and torn down in the processor's order
    (pools stopped before any manager goes). Settings given to the constructor are stored before
    the logger starts, so LOG_LEVEL applies.
*/
class NetworkTestProcessor : public FakeProcessorInterface
{
public:
    explicit NetworkTestProcessor (std::vector<std::pair<const char*, juce::var>> settings = {});
    ~NetworkTestProcessor() override;

    QRVActionableIssueManagerInterface* getActionableIssueManager() override { return issueManager.get(); }
    QRVRequestManagerInterface* getRequestManager() override { return requestManager.get(); }

    /** What the processor's destructor does to the network layer: stop every pool, then delete
        the managers. Safe to call twice. */
    void shutDown();

    std::unique_ptr<QRVGlobalInfo> settingsStore;
    std::unique_ptr<QRVLogger> log;
    std::unique_ptr<QRVThreadPoolManager> pools;
    std::unique_ptr<QRVMessageManager> bus;
    std::unique_ptr<QRVActionableIssueManager> issueManager;
    std::unique_ptr<QRVRequestManager> requestManager;
};

/** Records the bus messages it is subscribed to, in delivery order (message thread). */
class MessageRecorder : public QRVMessageListener
{
public:
    MessageRecorder (QRVProcessorInterface* processorInterface, const juce::StringArray& messageIds);

    struct Entry
    {
        juce::String id;
        juce::var value1;
    };

    std::vector<Entry> received;

    /** How many of the recorded messages have that ID. */
    int count (const juce::String& messageId) const;

    /** The recorded IDs in order. */
    juce::StringArray ids() const;
};
