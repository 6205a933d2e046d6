#include "foundation/platform/QRVPlatformFolders.h"

#if JUCE_WINDOWS
#include <windows.h>
#include <shlobj.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QRVPlatformFolders
{
#if JUCE_WINDOWS
    juce::File getCommonDataFolder()
    {
        WCHAR path[MAX_PATH + 256] = {};

        if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_APPDATA, FALSE))
            return juce::File (juce::String (path));

        return {};
    }

    bool canRead (const juce::File& target) { return target.hasReadAccess(); }
    bool canWrite (const juce::File& target) { return target.hasWriteAccess(); }

    bool addWriteAccess (const juce::File& target)
    {
        const auto path = target.getFullPathName();
        const auto attributes = GetFileAttributesW (path.toWideCharPointer());

        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;

        if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
            return true;

        return SetFileAttributesW (path.toWideCharPointer(), attributes & ~(DWORD) FILE_ATTRIBUTE_READONLY) != 0;
    }
#else
    juce::File getCommonDataFolder()
    {
        // JUCE 7.0.5 ignores the XDG_CONFIG_HOME variable itself (it only reads user-dirs.dirs),
        // so honour it here as the XDG rules ask: an absolute path wins over ~/.config.
        const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

        if (juce::File::isAbsolutePath (configHome))
            return juce::File (configHome);

        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    bool canRead (const juce::File& target) { return target.hasReadAccess(); }

    bool canWrite (const juce::File& target)
    {
        // Asked of the system, not of JUCE: JUCE answers yes for root whatever the file system,
        // but a read-only file system refuses root as well.
        if (target.exists())
            return ::access (target.getFullPathName().toRawUTF8(), W_OK) == 0;

        const auto folder = target.getParentDirectory();
        return folder != target && canWrite (folder);
    }

    bool addWriteAccess (const juce::File& target)
    {
        struct stat info
        {};

        if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        if ((info.st_mode & S_IWUSR) != 0)
            return true;

        return ::chmod (target.getFullPathName().toRawUTF8(), (mode_t) ((info.st_mode & 07777) | S_IWUSR)) == 0;
    }
#endif
}
