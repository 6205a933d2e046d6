/*
 * Keeps a deque of notices and an iterator to the current one, both guarded by one re-entrant
 * lock. Notices are matched by a hash of their identifier, stored in the notice when it is queued.
 * Inserting or erasing invalidates the iterator, so addIssue and removeIssue remember the current
 * notice's hash and look the place up again afterwards. While the queue has entries the iterator
 * points at one of them; when it is empty the iterator is end() and must not be dereferenced.
 */
#include "notices/QRVActionableIssueManager.h"
#include "notices/QRVIssueNoDiskAccess.h"
#include "notices/QRVIssueYesNo.h"
#include "notices/QRVNetworkMessageIds.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"

// issues belongs to the base class and is therefore constructed before currentIssue takes its
// end().
QRVActionableIssueManager::QRVActionableIssueManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface), currentIssue (issues.end())
{
}

QRVActionableIssueManager::~QRVActionableIssueManager()
{
    const juce::ScopedLock sl (lock);
    issues.clear();
    currentIssue = issues.end();
}

juce::uint64 QRVActionableIssueManager::hashIdentifier (const std::string& identifier) noexcept
{
    juce::uint64 hash = 14695981039346656037ull;

    for (auto c : identifier)
    {
        // The cast to unsigned char keeps bytes above 127, as in UTF-8 text, from being
        // sign-extended into the upper bits. The multiplication wraps modulo 2^64, as the hash
        // intends.
        hash ^= (juce::uint64) (unsigned char) c;
        hash *= 1099511628211ull;
    }

    return hash;
}

QRVActionableIssueManager::IssueQueue::iterator QRVActionableIssueManager::findByHash (juce::uint64 hash)
{
    return std::find_if (issues.begin(), issues.end(), [hash] (const IssuePtr& queued) {
        return queued->identifierHash == hash;
    });
}

void QRVActionableIssueManager::addIssue (IssuePtr issue, bool showPopup, bool notify)
{
    if (issue == nullptr)
        return;

    const bool newIsForced = issue->isForced();

    const juce::ScopedLock sl (lock);
    const auto hash = hashIdentifier (issue->getIdentifier());

    if (findByHash (hash) != issues.end())
    {
        // A duplicate is dropped; only its request for the popup survives.
        if (showPopup)
            QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::showActionableIssuePopup);

        return;
    }

    const bool wasEmpty = issues.empty();
    // Read before the insertion, while currentIssue is still valid. In an empty queue it is end(),
    // so there is nothing to read.
    const auto previousHash = wasEmpty ? juce::uint64 {} : (*currentIssue)->identifierHash;

    issue->identifierHash = hash;

    // Inserting invalidates every iterator into the deque; the current place is found again below.
    if (wasEmpty)
        issues.push_back (issue);
    else
        issues.insert (std::next (currentIssue), issue);

    // The new notice is already queued, so hasForcedIssue would count it too; newIsForced is
    // tested first to let a forced notice through. One that is not forced moves the place only if
    // no forced notice is queued.
    if (showPopup && (newIsForced || ! hasForcedIssue()))
    {
        auto noDiskAccess = std::find_if (issues.begin(), issues.end(), [] (const IssuePtr& queued) {
            return dynamic_cast<QRVIssues::NoDiskAccess*> (queued.get()) != nullptr;
        });

        // A queued NoDiskAccess notice takes the place even from the notice just added.
        currentIssue = noDiskAccess != issues.end() ? noDiskAccess : findByHash (hash);
    }
    else
    {
        currentIssue = findByHash (wasEmpty ? hash : previousHash);
    }

    if (notify)
        notifyQueueChanged (showPopup);
}

// Matches by the stored hash and does not compute it again, so a notice that the queue never
// accepted, whose hash is still 0, is not matched by its text.
void QRVActionableIssueManager::removeIssue (IssuePtr issue)
{
    const juce::ScopedLock sl (lock);

    if (issue == nullptr || issues.empty())
        return;

    auto rememberedHash = (*currentIssue)->identifierHash;
    const auto hash = issue->identifierHash;
    auto found = findByHash (hash);

    if (found == issues.end())
        return;

    if (found == currentIssue)
    {
        // Moves on before the erase so that the following notice inherits the place, or the first
        // one if the last is removed. The step leaves the deque untouched, so found stays valid,
        // and it posts a change message of its own. With a single notice it wraps to itself, and
        // the empty case below takes over.
        stepCurrentIssue (false);
        rememberedHash = (*currentIssue)->identifierHash;
    }

    issues.erase (found);

    if (issues.empty())
    {
        currentIssue = issues.end();
    }
    else if (hasForcedIssue())
    {
        // Any removal, even of a notice that was not current, moves the place to the last forced
        // notice while one is queued.
        auto lastForced =
            std::find_if (issues.rbegin(), issues.rend(), [] (const IssuePtr& queued) { return queued->isForced(); });
        // base() points one past the element found: for a forced notice at index 1 it gives index
        // 2, and prev leads back to 1.
        currentIssue = std::prev (lastForced.base());
    }
    else
    {
        currentIssue = findByHash (rememberedHash);
    }

    notifyQueueChanged (false);
}

void QRVActionableIssueManager::setCurrentIssue (IssuePtr issue)
{
    const juce::ScopedLock sl (lock);

    if (issue == nullptr)
        return;

    auto found = findByHash (issue->identifierHash);

    if (found == issues.end())
        return;

    currentIssue = found;
    notifyQueueChanged (false);
}

void QRVActionableIssueManager::stepCurrentIssue (bool backwards)
{
    {
        const juce::ScopedLock sl (lock);

        if (issues.empty())
            return;

        // Wraps at both ends: of three notices, stepping on from the third gives the first, and
        // stepping back from the first gives the third.
        if (backwards)
            currentIssue = currentIssue == issues.begin() ? std::prev (issues.end()) : std::prev (currentIssue);
        else
            currentIssue = std::next (currentIssue) == issues.end() ? issues.begin() : std::next (currentIssue);
    }

    notifyQueueChanged (false);
}

QRVActionableIssueManager::IssuePtr QRVActionableIssueManager::getCurrentIssue()
{
    const juce::ScopedLock sl (lock);
    return issues.empty() ? IssuePtr() : *currentIssue;
}

bool QRVActionableIssueManager::containsIssue (IssuePtr issue)
{
    const juce::ScopedLock sl (lock);
    return std::find (issues.begin(), issues.end(), issue) != issues.end();
}

bool QRVActionableIssueManager::hasIssues()
{
    const juce::ScopedLock sl (lock);
    return ! issues.empty();
}

QRVActionableIssueManager::IssueQueue QRVActionableIssueManager::getIssues()
{
    const juce::ScopedLock sl (lock);
    return issues;
}

int QRVActionableIssueManager::getNumIssues()
{
    const juce::ScopedLock sl (lock);
    return (int) issues.size();
}

int QRVActionableIssueManager::getCurrentIssueNumber()
{
    const juce::ScopedLock sl (lock);
    return issues.empty() ? 0 : (int) std::distance (issues.begin(), currentIssue) + 1;
}

// A forced notice counts even when its shouldShow answers false.
bool QRVActionableIssueManager::hasIssuesToShow()
{
    const juce::ScopedLock sl (lock);
    return std::any_of (issues.begin(), issues.end(), [] (const IssuePtr& queued) {
        return queued->shouldShow() || queued->isForced();
    });
}

// Collects first and removes afterwards, since each removal erases from the deque being walked.
// The lock is free in between; a notice that another thread removes meanwhile is simply not found
// by removeIssue.
void QRVActionableIssueManager::removeYesNoIssues()
{
    std::vector<IssuePtr> yesNoIssues;

    {
        const juce::ScopedLock sl (lock);

        for (const auto& queued : issues)
            if (dynamic_cast<QRVIssues::YesNo*> (queued.get()) != nullptr)
                yesNoIssues.push_back (queued);
    }

    for (const auto& issue : yesNoIssues)
        removeIssue (issue);
}

bool QRVActionableIssueManager::hasForcedIssue()
{
    const juce::ScopedLock sl (lock);
    return std::any_of (issues.begin(), issues.end(), [] (const IssuePtr& queued) { return queued->isForced(); });
}

void QRVActionableIssueManager::notifyQueueChanged (bool showPopup)
{
    QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::actionableIssueQueueChanged);

    if (showPopup)
        QRVMessageManagerInterface::postTo (processor, QRVNetworkMessageIds::showActionableIssuePopup);
}
