/*
 * Saves a file by gathering the new bytes in a temporary file that then takes over the target's
 * name. A caller goes through create, write as often as needed, finish and replace, in that order,
 * and calls discard to clear up when a step fails. The Temporary carries the state between them:
 * create fills in the target, the file and its handle, finish and discard set the handle back to
 * -1, and replace works from the two paths alone. The platform blocks define the same functions,
 * and the shared create at the end calls whichever resolveLinks and createBeside were compiled.
 */
#include "foundation/platform/QRVPlatformFileReplace.h"
#include "foundation/platform/QRVPlatformErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
    /** ".global.settings.tmp-1a2b3c4d": hidden where a leading dot hides, and matching no pattern
        the product lists its own files with. */
    juce::File temporaryNameFor (const juce::File& target)
    {
        // A random suffix keeps two saves of the same target from sharing one temporary file. The
        // padding gives every name the same length: 0x2f becomes "0000002f".
        const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
        return target.getSiblingFile ("." + target.getFileName() + ".tmp-" + suffix);
    }

    // Another name is tried only when the last one was taken; any other error would meet the next
    // name as well, so it ends the attempts.
    constexpr int maximumNameAttempts = 16;
}

namespace QRVPlatformFileReplace
{
#if JUCE_WINDOWS
    namespace
    {
        // The handle is kept as an integer, which keeps windows.h out of the header.
        // INVALID_HANDLE_VALUE is -1 too, so -1 stands for no open file on both platforms.
        HANDLE handleOf (const Temporary& temporary) { return reinterpret_cast<HANDLE> (temporary.handle); }

        /** Where the target's symbolic links and junctions end, as the system opens it; the target
            itself when it is no link or there is no file to open yet. */
        bool resolveLinks (const juce::File& target, juce::File& resolved, juce::String& reason)
        {
            // Set first, because several of the returns below succeed without finding another
            // path.
            resolved = target;
            const auto attributes = GetFileAttributesW (target.getFullPathName().toWideCharPointer());

            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                return true;

            // No access rights are asked for, as the handle only serves to query the path. Without
            // FILE_FLAG_OPEN_REPARSE_POINT the open follows the links to their end.
            auto handle = CreateFileW (target.getFullPathName().toWideCharPointer(),
                                       0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr,
                                       OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr);

            if (handle == INVALID_HANDLE_VALUE)
            {
                const auto error = GetLastError();

                if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                    return true;

                reason = QRVPlatformErrorText::lastError();
                return false;
            }

            constexpr DWORD longestPath = 32768;
            juce::HeapBlock<WCHAR> path (longestPath, true);
            const auto length =
                GetFinalPathNameByHandleW (handle, path.get(), longestPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            CloseHandle (handle);

            // The call returns 0 on failure and the size it needs when the buffer is too small, so
            // neither leaves a usable path and the target stands as given.
            if (length == 0 || length >= longestPath)
                return true;

            // "\\?\C:\..." or "\\?\UNC\server\share\...": the plain forms name the same file.
            juce::String finalPath (path.get());

            // The UNC form has to be tested first, since it also begins with the shorter prefix.
            // "\\?\UNC\server\share\a" loses 8 characters and becomes "\\server\share\a".
            if (finalPath.startsWith ("\\\\?\\UNC\\"))
                finalPath = "\\\\" + finalPath.substring (8);
            else if (finalPath.startsWith ("\\\\?\\"))
                finalPath = finalPath.substring (4);

            resolved = juce::File (finalPath);
            return true;
        }
    }

    /** Creates the temporary file beside the file the links lead to. */
    static bool createBeside (const juce::File& target, Temporary& temporary, juce::String& reason)
    {
        for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
        {
            const auto file = temporaryNameFor (target);
            // CREATE_NEW refuses a name that exists, so no other file is ever overwritten here,
            // and the share mode of 0 keeps others from opening the file while it is written.
            auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                       GENERIC_WRITE,
                                       0,
                                       nullptr,
                                       CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL,
                                       nullptr);

            if (handle != INVALID_HANDLE_VALUE)
            {
                temporary.file = file;
                temporary.handle = reinterpret_cast<juce::int64> (handle);
                return true;
            }

            if (GetLastError() != ERROR_FILE_EXISTS)
                break;
        }

        reason = QRVPlatformErrorText::lastError();
        return false;
    }

    bool write (Temporary& temporary, const void* data, size_t numBytes, juce::String& reason)
    {
        auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            DWORD written = 0;
            const auto wanted = (DWORD) juce::jmin (numBytes, (size_t) (1 << 20));

            // A write of 0 bytes counts as a failure, as the loop would otherwise never end.
            if (! WriteFile (handleOf (temporary), bytes, wanted, &written, nullptr) || written == 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return false;
            }

            bytes += written;
            numBytes -= written;
        }

        return true;
    }

    bool finish (Temporary& temporary, juce::String& reason)
    {
        const bool flushed = FlushFileBuffers (handleOf (temporary)) != 0;

        if (! flushed)
            reason = QRVPlatformErrorText::lastError();

        // Closed even when the flush failed, so the handle is not leaked; reason then keeps the
        // flush error, which came first.
        const bool closed = CloseHandle (handleOf (temporary)) != 0;
        temporary.handle = -1;

        if (! closed && flushed)
            reason = QRVPlatformErrorText::lastError();

        return flushed && closed;
    }

    bool replace (const Temporary& temporary, juce::String& reason)
    {
        // Needs finish to have run: the temporary file is opened without sharing, so it cannot be
        // renamed while that handle is open.
        const auto& target = temporary.target;
        const auto targetPath = target.getFullPathName();
        const auto temporaryPath = temporary.file.getFullPathName();

        // ReplaceFileW keeps the target's attributes, security and streams; it needs a target.
        if (target.existsAsFile())
        {
            if (ReplaceFileW (targetPath.toWideCharPointer(),
                              temporaryPath.toWideCharPointer(),
                              nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr,
                              nullptr))
                return true;
        }
        else if (MoveFileExW (temporaryPath.toWideCharPointer(),
                              targetPath.toWideCharPointer(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        {
            return true;
        }

        reason = QRVPlatformErrorText::lastError();
        return false;
    }

    void discard (Temporary& temporary)
    {
        // The close comes before the deletion, which the unshared open handle would block. After
        // finish the handle is -1 and only the deletion is left.
        if (temporary.handle != -1)
            CloseHandle (handleOf (temporary));

        temporary.handle = -1;

        if (temporary.file != juce::File())
            DeleteFileW (temporary.file.getFullPathName().toWideCharPointer());
    }
#else
    namespace
    {
        /** As many symbolic links as the system follows in one path before it gives up. */
        constexpr int maximumLinks = 40;

        /** Where the target's chain of symbolic links ends: each link read as the system reads it (a
            relative one from its own folder, whatever links that folder's path went through), and
            the end named by its real folder, so that no ".." in a link is taken for a step up in
            the path's text. The target itself when it is no link. */
        bool resolveLinks (const juce::File& target, juce::File& resolved, juce::String& reason)
        {
            auto path = target.getFullPathName().toStdString();

            // Allows 40 links and one more pass to look at what the last one leads to; a 41st link
            // ends in ELOOP.
            for (int links = 0; links <= maximumLinks; ++links)
            {
                struct stat info
                {};

                // With ENOENT info stays all zero, so the path does not count as a link and is
                // taken as the end of the chain.
                if (::lstat (path.c_str(), &info) != 0 && errno != ENOENT)
                {
                    reason = QRVPlatformErrorText::lastError();
                    return false;
                }

                const auto slash = path.find_last_of ('/');
                // For a file directly in the root, such as "/a", the slash is at 0 and substr
                // would give an empty folder.
                const auto folder = slash == 0 ? std::string ("/") : path.substr (0, slash);

                if (! S_ISLNK (info.st_mode))
                {
                    if (links == 0)
                    {
                        resolved = target;
                        return true;
                    }

                    // A link that leads to no file yet gets one, where its folder really is.
                    char* realFolder = ::realpath (folder.c_str(), nullptr);

                    // realpath needs the folder to exist, so a link into a missing folder fails
                    // here, before anything is created.
                    if (realFolder == nullptr)
                    {
                        reason = QRVPlatformErrorText::lastError();
                        return false;
                    }

                    resolved = juce::File (juce::String::fromUTF8 (realFolder))
                                   .getChildFile (juce::String::fromUTF8 (path.c_str() + slash + 1));
                    ::free (realFolder);
                    return true;
                }

                char link[PATH_MAX];
                const auto length = ::readlink (path.c_str(), link, sizeof (link));

                // readlink cuts a long text short without an error, so a completely filled buffer
                // may hold only part of it and is refused.
                if (length < 0 || (size_t) length >= sizeof (link))
                {
                    // readlink itself succeeded, so errno is set by hand for lastError to have
                    // something to report.
                    if (length >= 0)
                        errno = ENAMETOOLONG;

                    reason = QRVPlatformErrorText::lastError();
                    return false;
                }

                // readlink writes no terminating null, so the length has to be passed.
                const std::string text (link, (size_t) length);
                // A relative link is joined to the link's own folder and any ".." is left in:
                // "/home/u/a" linking to "../etc/b" gives "/home/u/../etc/b". If "/home/u" is
                // itself a link to "/data/u", the system then rightly arrives in "/data/etc".
                path = ! text.empty() && text.front() == '/' ? text : path.substr (0, slash + 1) + text;
            }

            errno = ELOOP;
            reason = QRVPlatformErrorText::lastError();
            return false;
        }
    }

    /** Creates the temporary file beside the file the links lead to. */
    static bool createBeside (const juce::File& target, Temporary& temporary, juce::String& reason)
    {
        struct stat targetInfo
        {};
        const bool targetExists =
            ::stat (target.getFullPathName().toRawUTF8(), &targetInfo) == 0 && S_ISREG (targetInfo.st_mode);

        for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
        {
            const auto file = temporaryNameFor (target);
            // O_EXCL makes the open fail if the name exists, even as a dangling link. The umask
            // trims 0666 for a new target; for an existing one fchmod, which ignores the umask,
            // then sets the old bits, so 0664 survives a umask of 022.
            const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (fd >= 0)
            {
                temporary.file = file;
                temporary.handle = fd;

                // The new file takes over the old one's permission bits; which of them it can keep
                // is the owner's business, so a refusal here is no failure.
                if (targetExists)
                    (void) ::fchmod (fd, targetInfo.st_mode & 07777);

                return true;
            }

            if (errno != EEXIST)
                break;
        }

        reason = QRVPlatformErrorText::lastError();
        return false;
    }

    bool write (Temporary& temporary, const void* data, size_t numBytes, juce::String& reason)
    {
        auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            // The system may take fewer bytes than offered: if 4 of 10 are written, the next pass
            // offers the remaining 6.
            const auto written = ::write ((int) temporary.handle, bytes, numBytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
            {
                // A result of 0 sets no errno, so the reason needs a text of its own.
                reason = written < 0 ? QRVPlatformErrorText::lastError() : juce::String ("nothing could be written");
                return false;
            }

            bytes += written;
            numBytes -= (size_t) written;
        }

        return true;
    }

    bool finish (Temporary& temporary, juce::String& reason)
    {
        // The contents must be on the disk before the rename; otherwise a power loss could leave
        // the target's name on an empty or partial file.
        const bool synced = ::fsync ((int) temporary.handle) == 0;

        if (! synced)
            reason = QRVPlatformErrorText::lastError();

        // close can report a write error that was held back until now, so its result counts. The
        // handle is forgotten even then, as a second close could hit a descriptor that another
        // thread has just been given.
        const bool closed = ::close ((int) temporary.handle) == 0;
        temporary.handle = -1;

        if (! closed && synced)
            reason = QRVPlatformErrorText::lastError();

        return synced && closed;
    }

    bool replace (const Temporary& temporary, juce::String& reason)
    {
        const auto& target = temporary.target;

        // rename swaps the name atomically: whoever opens the target gets the old file or the new
        // one, and a reader that already has the old one open keeps its contents.
        if (::rename (temporary.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            reason = QRVPlatformErrorText::lastError();
            return false;
        }

        // The new name reaches the disk with the folder; the file is in place whatever this says.
        const int folder =
            ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (folder >= 0)
        {
            (void) ::fsync (folder);
            ::close (folder);
        }

        return true;
    }

    void discard (Temporary& temporary)
    {
        if (temporary.handle >= 0)
            ::close ((int) temporary.handle);

        temporary.handle = -1;

        // The file is still empty if create failed, and then there is nothing to delete. The
        // target is not touched.
        if (temporary.file != juce::File())
            ::unlink (temporary.file.getFullPathName().toRawUTF8());
    }
#endif

    bool create (const juce::File& requested, Temporary& temporary, juce::String& reason)
    {
        // The links come first because the temporary file's folder and name derive from the
        // resolved target. The Temporary passed in should hold no open file, as its handle is
        // overwritten without being closed.
        if (! resolveLinks (requested, temporary.target, reason))
            return false;

        return createBeside (temporary.target, temporary, reason);
    }
}
