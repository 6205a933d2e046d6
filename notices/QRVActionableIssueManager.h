#pragma once

#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The notice queue of one processor. Changes are announced on the processor's bus with
    ACTIONABLE_ISSUE_QUEUE_CHANGED and, when asked, SHOW_ACTIONABLE_ISSUE_POPUP; messages are posted
    while the queue's lock is held, so the lock order is the queue's lock, then the bus's.

    Forced notices and the missing-support-folder notice take precedence for the current place.
    Every operation takes the re-entrant lock before it looks at the queue.
*/
class QRVActionableIssueManager : public QRVActionableIssueManagerInterface,
                                  public QRVProcessorAccess
{
public:
    /** An empty queue with no current notice. */
    explicit QRVActionableIssueManager (QRVProcessorInterface* processorInterface);

    /** Releases every queued notice; posts nothing. */
    virtual ~QRVActionableIssueManager() override;

    void addIssue (IssuePtr issue, bool showPopup, bool notify) override;
    void removeIssue (IssuePtr issue) override;
    void setCurrentIssue (IssuePtr issue) override;
    void stepCurrentIssue (bool backwards) override;
    IssuePtr getCurrentIssue() override;
    bool containsIssue (IssuePtr issue) override;
    bool hasIssues() override;
    IssueQueue getIssues() override;
    int getNumIssues() override;
    int getCurrentIssueNumber() override;
    bool hasIssuesToShow() override;
    void removeYesNoIssues() override;
    bool hasForcedIssue() override;

    /** Posts ACTIONABLE_ISSUE_QUEUE_CHANGED and then, when showPopup is true,
        SHOW_ACTIONABLE_ISSUE_POPUP. */
    void notifyQueueChanged (bool showPopup);

    /** The 64-bit FNV-1a hash of the bytes of an identifier. */
    static juce::uint64 hashIdentifier (const std::string& identifier) noexcept;

private:
    IssueQueue::iterator findByHash (juce::uint64 hash);

    IssueQueue::iterator currentIssue;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVActionableIssueManager)
};
