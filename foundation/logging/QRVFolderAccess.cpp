/*
 * Decides whether a location can be used by testing the parent folder first, then the target, and
 * stops at the first problem that cannot be repaired. The one-argument check picks the installed
 * probe, or the platform's when none is installed, and hands it to the two-argument check, which
 * does the tests. Missing read access fails at once, while missing write access goes through
 * repairWriteAccess.
 */
#include "foundation/logging/QRVFolderAccess.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVPlatformFolders.h"

namespace
{
    juce::SpinLock probeLock;
    std::shared_ptr<const QRVFolderAccessProbe> installedProbe;

    std::shared_ptr<const QRVFolderAccessProbe> getInstalledProbe()
    {
        // The pointer is copied under the lock, so a running check keeps its probe alive even when
        // another thread swaps it out.
        const juce::SpinLock::ScopedLockType sl (probeLock);
        return installedProbe;
    }

    std::shared_ptr<const QRVFolderAccessProbe> exchangeInstalledProbe (
        std::shared_ptr<const QRVFolderAccessProbe> probe)
    {
        const juce::SpinLock::ScopedLockType sl (probeLock);
        // After the swap the parameter holds the former probe, null when there was none. Returning
        // it lets the caller release it after the lock is free.
        std::swap (installedProbe, probe);
        return probe;
    }

    // An empty path, as in a default juce::File, counts as missing.
    bool existsAsFolder (const juce::File& file) { return file.getFullPathName().isNotEmpty() && file.isDirectory(); }

    bool exists (const juce::File& file) { return file.getFullPathName().isNotEmpty() && file.exists(); }

    /** Repairs a missing write access and tests again: the location must still exist and now be
        writable, or the check fails. */
    bool repairWriteAccess (const juce::File& subject, bool isParent, const QRVFolderAccessProbe& probe)
    {
        // Logged before the repair is tried, so a successful repair still leaves this warning and
        // a failed one adds an error after it.
        logFolderAccessProblem (subject, QRVFolderAccessProblem::missingWrite, isParent);

        const bool repaired = probe.addWriteAccess (subject);

        if (repaired && exists (subject) && probe.canWrite (subject))
            return true;

        logFolderAccessProblem (subject, QRVFolderAccessProblem::failedToAddWrite, isParent);
        return false;
    }
}

QRVFolderAccessProbe QRVFolderAccessProbe::platform()
{
    return { QRVPlatformFolders::canRead, QRVPlatformFolders::canWrite, QRVPlatformFolders::addWriteAccess };
}

QRVScopedFolderAccessProbe::QRVScopedFolderAccessProbe (QRVFolderAccessProbe probe)
    : previous (exchangeInstalledProbe (std::make_shared<const QRVFolderAccessProbe> (std::move (probe))))
{
}

QRVScopedFolderAccessProbe::~QRVScopedFolderAccessProbe() { exchangeInstalledProbe (std::move (previous)); }

bool checkFolderAccess (const juce::File& target)
{
    if (auto probe = getInstalledProbe())
        return checkFolderAccess (target, *probe);

    return checkFolderAccess (target, QRVFolderAccessProbe::platform());
}

bool checkFolderAccess (const juce::File& target, const QRVFolderAccessProbe& probe)
{
    const auto parent = target.getParentDirectory();

    if (! existsAsFolder (parent))
    {
        logFolderAccessProblem (parent, QRVFolderAccessProblem::doesNotExist, true);
        return false;
    }

    if (! probe.canRead (parent))
    {
        logFolderAccessProblem (parent, QRVFolderAccessProblem::missingRead, true);
        return false;
    }

    if (! probe.canWrite (parent) && ! repairWriteAccess (parent, true, probe))
        return false;

    if (exists (target))
    {
        if (! probe.canRead (target))
        {
            logFolderAccessProblem (target, QRVFolderAccessProblem::missingRead, false);
            return false;
        }

        if (! probe.canWrite (target) && ! repairWriteAccess (target, false, probe))
            return false;
    }

    return true;
}

void logFolderAccessProblem (const juce::File& subject, int kind, bool isParent)
{
    // Both tables are indexed by kind, so their entries must keep the order of the
    // QRVFolderAccessProblem values.
    static const char* const texts[] = { "DOES NOT EXIST OR IS NOT DIRECTORY",
                                         "MISSING READ ACCESS",
                                         "MISSING WRITE ACCESS",
                                         "FAILED TO ADD WRITE ACCESS" };
    static const int levels[] = { QRVLogLevel::error, QRVLogLevel::error, QRVLogLevel::warn, QRVLogLevel::error };

    // With four texts, kinds 0 to 3 pass; -1 or 4 would read outside the tables, so nothing is
    // logged.
    if (! juce::isPositiveAndBelow (kind, (int) std::size (texts)))
        return;

    const auto text = juce::String (isParent ? "PARENT " : "") + texts[kind] + ": " + subject.getFullPathName();
    appendLogLine (formatLogLine (text, levels[kind], std::nullopt, std::nullopt));
}
