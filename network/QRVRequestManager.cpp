/*
 * Takes a request from filing to reaping and separately records whether the service answers.
 * addRequest files it in activeRequests, startRequest hands it to the pools and runs the timer,
 * and timerCallback drops it once its job has left them. onRequestFinished stays out of that map:
 * it works on the two connection flags and the notices, under its own lock. The request lock is
 * re-entrant, which lets startRequest take it again inside addRequest.
 */
#include "network/QRVRequestManager.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "network/QRVEventRequest.h"
#include "notices/QRVIssueConnectionFailed.h"
#include "notices/QRVIssueMaintenanceMode.h"
#include "notices/QRVNetworkMessageIds.h"
#include "network/QRVRequestBase.h"
#include "constants/ServiceUnavailableStatuses.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThreadPoolManagerInterface.h"

QRVRequestManager::QRVRequestManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

QRVRequestManager::~QRVRequestManager()
{
    const juce::ScopedLock sl (lock);
    stopTimer();
    activeRequests.clear();
}

// Returns the request that is really active, which need not be the one passed in: while a request
// with the same data string is filed, the new one is never started and the caller gets the earlier
// one. Null gives null.
std::shared_ptr<QRVRequestBase> QRVRequestManager::addRequest (std::shared_ptr<QRVRequestBase> request)
{
    if (request == nullptr)
        return {};

    const juce::ScopedLock sl (lock);
    const juce::String key (request->getDataString());

    auto found = activeRequests.find (key);

    if (found != activeRequests.end())
    {
        QRVLogStream::write (processor, QRVLogLevel::debug, "REQUEST IGNORED DUE TO MATCHING DATA STRING: " + key);
        return found->second;
    }

    // Filed before it is started, because startRequest counts the map to see whether this is the
    // first request, and the timer can only reap what is filed.
    activeRequests.emplace (key, request);

    request->onRequestStarting();
    startRequest (request);

    QRVLogStream::write (processor,
                         QRVLogLevel::debug,
                         "STARTING REQUEST: " + request->name + " RID: " + request->requestId + "\n"
                             + "NUM REQUESTS TO PROCESS: " + juce::String ((int) activeRequests.size()));

    return request;
}

void QRVRequestManager::startRequest (std::shared_ptr<QRVRequestBase> request)
{
    const juce::ScopedLock sl (lock);

    // The request is already in the map, so a size of 1 means nothing else is active. A second one
    // added meanwhile sees 2 and does not announce the start again.
    if (activeRequests.size() == 1 && ! request->isSilent())
        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::networkingRequestsStarted);

    if (auto* pools = processor != nullptr ? processor->getThreadPoolManager() : nullptr)
        pools->addJob (request, {}, {});

    // Restarts the countdown if the timer already runs, so a request added 60 ms into an interval
    // moves the next tick to 100 ms from now.
    startTimer (100);
}

void QRVRequestManager::postEvent (const juce::String& eventName, const juce::String& eventValue)
{
    addRequest (std::make_shared<QRVEventRequest> (processor, eventName, eventValue));
}

bool QRVRequestManager::isConnected() { return connected.load(); }
bool QRVRequestManager::isConnectionStateKnown() { return connectionStateKnown.load(); }

// A request whose job has ended still counts here until a timer tick reaps it.
int QRVRequestManager::getNumActiveRequests()
{
    const juce::ScopedLock sl (lock);
    return (int) activeRequests.size();
}

void QRVRequestManager::onRequestFinished (QRVRequestBase* request)
{
    if (request == nullptr || ! request->affectsConnectionState)
        return;

    const int status = request->statusCode;
    // Reachability is judged by the status alone: a status outside the list counts as reachable
    // even if the request itself failed.
    const bool reachable = ! ServiceUnavailableStatuses.contains (status);

    const juce::ScopedLock sl (connectionLock);

    // The known flag lets the first result through. If that result is unreachable, connected is
    // already false and equals it, yet the loss must still be announced.
    if (connectionStateKnown.load() && connected.load() == reachable)
        return;

    // Stored before the known flag, so a thread that sees the state as known and then asks
    // isConnected gets a reported value, not the initial false.
    connected.store (reachable);
    connectionStateKnown.store (true);

    auto* issues = processor != nullptr ? processor->getActionableIssueManager() : nullptr;

    if (! reachable)
    {
        // Suppression holds back the notice only; the state has changed and the loss message below
        // is still posted.
        if (issues != nullptr && ! request->suppressConnectionNotice)
        {
            std::shared_ptr<QRVIssues::IssueBase> notice;

            if (status == 503)
                notice = std::make_shared<QRVIssues::MaintenanceMode> (processor);
            else
                notice = std::make_shared<QRVIssues::ConnectionFailed> (processor);

            issues->addIssue (notice, true, true);
        }

        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::networkConnectionLost);
        return;
    }

    // getIssues returns a copy, so removing from the queue does not disturb this loop. The cast
    // also matches notices derived from ConnectionFailed.
    if (issues != nullptr)
        for (const auto& queued : issues->getIssues())
            if (dynamic_cast<QRVIssues::ConnectionFailed*> (queued.get()) != nullptr)
                issues->removeIssue (queued);

    QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::networkConnectionGained);
}

void QRVRequestManager::timerCallback()
{
    const juce::ScopedLock sl (lock);

    auto* pools = processor != nullptr ? processor->getThreadPoolManager() : nullptr;
    std::vector<std::shared_ptr<QRVRequestBase>> finished;

    for (auto it = activeRequests.begin(); it != activeRequests.end();)
    {
        // Without pools no job can be pending, so every filed request counts as finished on this
        // tick.
        if (pools != nullptr && pools->isJobQueued (it->second))
        {
            ++it;
            continue;
        }

        // Keeps the request alive past the erase, which may drop another reference to it; its name
        // and ID are still needed for the log and the message.
        finished.push_back (it->second);
        it = activeRequests.erase (it);
    }

    // Posted after the sweep: a listener may add a request while it handles one of these.
    for (const auto& request : finished)
    {
        QRVLogStream::write (processor,
                             QRVLogLevel::debug,
                             "FINISHED REQUEST: " + request->name + " RID: " + request->requestId);
        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::requestFinished, request->requestId);
    }

    // Tested after the messages: if a listener has added a request, the map is not empty, the
    // timer keeps running and completion waits for a later tick.
    if (activeRequests.empty())
    {
        stopTimer();
        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::allNetworkingRequestsCompleted);
    }
}
