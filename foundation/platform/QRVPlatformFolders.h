#pragma once

#include <juce_core/juce_core.h>

/**
    The file-system calls behind the product folders and their access check, one implementation
    per platform: the Windows build makes the shell and file-attribute calls itself, the Linux
    build stands in with JUCE and POSIX calls.
*/
namespace QRVPlatformFolders
{
    /** The folder the maker folder lives in: on Windows the shell's common application data
        folder (CSIDL_COMMON_APPDATA, normally C:\ProgramData); on Linux the user's configuration
        folder ($XDG_CONFIG_HOME when it is an absolute path, else JUCE's userApplicationDataDirectory,
        ~/.config). */
    juce::File getCommonDataFolder();

    /** True when this process may read the file or folder. */
    bool canRead (const juce::File& target);

    /** True when this process may write the file or folder (a missing item has the write access
        of its nearest existing folder). On Windows a file with the read-only attribute is not
        writable; on Linux a read-only file system refuses root too. Any thread. */
    bool canWrite (const juce::File& target);

    /** The one repair the access check may make. Windows: clears the read-only attribute (a no-op
        success when it is not set). Linux: adds the owner's write permission and nothing else, so
        a folder never becomes group- or world-writable. Returns false when the call failed. */
    bool addWriteAccess (const juce::File& target);
}
