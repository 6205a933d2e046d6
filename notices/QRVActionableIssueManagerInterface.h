#pragma once

#include <deque>
#include <memory>
#include "notices/QRVIssueBase.h"

/**
    The queue of notices of one plug-in instance. Notices are distinct by identifierHash; one of
    them, the current notice, is the one a presenter would show. Every operation may be called from
    any thread. The order of the operations is the order of their virtual slots.
*/
class QRVActionableIssueManagerInterface
{
public:
    using IssuePtr = std::shared_ptr<QRVIssues::IssueBase>;
    using IssueQueue = std::deque<IssuePtr>;

    QRVActionableIssueManagerInterface() = default;
    virtual ~QRVActionableIssueManagerInterface() = default;

    /** Queues the notice unless one with the same identifier is queued; may move the current
        place (showPopup) and announce the change (notify). Null does nothing. */
    virtual void addIssue (IssuePtr issue, bool showPopup, bool notify) = 0;

    /** Removes the queued notice with the same identifierHash, if any. */
    virtual void removeIssue (IssuePtr issue) = 0;

    /** Makes the queued notice with the same identifierHash current, if any. */
    virtual void setCurrentIssue (IssuePtr issue) = 0;

    /** Moves the current place one notice on (or back), wrapping around. */
    virtual void stepCurrentIssue (bool backwards) = 0;

    /** The current notice; empty when the queue is empty. */
    virtual IssuePtr getCurrentIssue() = 0;

    /** Whether this very object is queued. */
    virtual bool containsIssue (IssuePtr issue) = 0;

    virtual bool hasIssues() = 0;

    /** A copy of the queue, in order. */
    virtual IssueQueue getIssues() = 0;

    virtual int getNumIssues() = 0;

    /** The 1-based position of the current notice, 0 when the queue is empty. */
    virtual int getCurrentIssueNumber() = 0;

    /** Whether any queued notice should be shown or is forced. */
    virtual bool hasIssuesToShow() = 0;

    /** Removes every queued YesNo notice, in queue order. */
    virtual void removeYesNoIssues() = 0;

    /** Whether any queued notice is forced. */
    virtual bool hasForcedIssue() = 0;

protected:
    /** The queued notices, in the order stepping walks them. */
    IssueQueue issues;

private:
    JUCE_DECLARE_NON_COPYABLE (QRVActionableIssueManagerInterface)
};
