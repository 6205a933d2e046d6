#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/**
    How the folder access check asks the file system about read and write access and how it
    repairs a missing write access. The platform probe is used unless another one is installed,
    which lets the check be exercised where every access test passes (for example as root).
*/
struct QRVFolderAccessProbe
{
    std::function<bool (const juce::File&)> canRead;
    std::function<bool (const juce::File&)> canWrite;
    std::function<bool (const juce::File&)> addWriteAccess;

    /** The probe of this platform (QRVPlatformFolders). */
    static QRVFolderAccessProbe platform();
};

/**
    Installs a probe for every checkFolderAccess call in the process while it exists, and puts the
    previous one back when it goes. Meant for tests; not to be nested across threads.
*/
class QRVScopedFolderAccessProbe
{
public:
    explicit QRVScopedFolderAccessProbe (QRVFolderAccessProbe probe);
    ~QRVScopedFolderAccessProbe();

private:
    std::shared_ptr<const QRVFolderAccessProbe> previous;

    JUCE_DECLARE_NON_COPYABLE (QRVScopedFolderAccessProbe)
};

/** Kinds of access problem that the check records. */
namespace QRVFolderAccessProblem
{
    enum : int
    {
        doesNotExist = 0,    ///< "DOES NOT EXIST OR IS NOT DIRECTORY", ERROR
        missingRead = 1,     ///< "MISSING READ ACCESS", ERROR
        missingWrite = 2,    ///< "MISSING WRITE ACCESS", WARN
        failedToAddWrite = 3 ///< "FAILED TO ADD WRITE ACCESS", ERROR
    };
}

/**
    Tests the target's parent folder and the target itself (when it exists) for read and write
    access, logs every problem, and returns false when the plug-in cannot use the location. A
    missing write access is repaired once with the probe's addWriteAccess and tested again; when
    the repair fails, or the location is still not writable or has gone, the check fails. A target
    that does not exist yet passes once its parent passed. Never throws; callable from any thread.
*/
bool checkFolderAccess (const juce::File& target);

/** The same check with an explicit probe. */
bool checkFolderAccess (const juce::File& target, const QRVFolderAccessProbe& probe);

/** Appends one record "[PARENT ]<kind text>: <full path>" at the kind's level to the log file,
    bypassing any logger threshold. */
void logFolderAccessProblem (const juce::File& subject, int kind, bool isParent);
