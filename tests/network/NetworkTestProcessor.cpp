/*
 * The smart pointers own the managers, while four raw pointers of the base only alias some of
 * them, so both have to be set and cleared together. Separately, MessageRecorder appends to a list
 * from its handler, and count and ids scan that list.
 */
#include "tests/network/NetworkTestProcessor.h"

NetworkTestProcessor::NetworkTestProcessor (std::vector<std::pair<const char*, juce::var>> settings)
{
    settingsStore = std::make_unique<QRVGlobalInfo> (this);
    globalInfo = settingsStore.get();

    for (const auto& [key, value] : settings)
        settingsStore->setProperty (key, value);

    issueManager = std::make_unique<QRVActionableIssueManager> (this);
    log = std::make_unique<QRVLogger> (this);
    logger = log.get();
    pools = std::make_unique<QRVThreadPoolManager> (this);
    threadPoolManager = pools.get();
    bus = std::make_unique<QRVMessageManager> (this);
    messageManager = bus.get();
    requestManager = std::make_unique<QRVRequestManager> (this);
}

NetworkTestProcessor::~NetworkTestProcessor() { shutDown(); }

void NetworkTestProcessor::shutDown()
{
    // On a second call, such as the destructor's after an explicit shutDown, pools is already
    // null; the resets below need no such check, since resetting an empty pointer does nothing.
    if (pools != nullptr)
        pools->stopAllJobs();

    pools.reset();
    threadPoolManager = nullptr;
    requestManager.reset();
    issueManager.reset();
    log.reset();
    logger = nullptr;
    bus.reset();
    messageManager = nullptr;
    settingsStore.reset();
    globalInfo = nullptr;
}

MessageRecorder::MessageRecorder (QRVProcessorInterface* processorInterface, const juce::StringArray& messageIds)
    : QRVMessageListener (processorInterface)
{
    // Set before the first subscription, so a message delivered straight after it is already
    // recorded.
    handler = [this] (const QRVMessage* message) { received.push_back ({ message->messageId, message->value1 }); };

    for (const auto& id : messageIds)
        subscribe (id);
}

int MessageRecorder::count (const juce::String& messageId) const
{
    // Repeats count separately: after A, B, A the answer for A is 2.
    return (int) std::count_if (received.begin(), received.end(), [&] (const Entry& e) { return e.id == messageId; });
}

juce::StringArray MessageRecorder::ids() const
{
    juce::StringArray result;

    for (const auto& e : received)
        result.add (e.id);

    return result;
}
