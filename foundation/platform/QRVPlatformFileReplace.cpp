#include "foundation/platform/QRVPlatformFileReplace.h"
#include "foundation/platform/QRVPlatformErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
    /** ".global.settings.tmp-1a2b3c4d": hidden where a leading dot hides, and matching no pattern
        the product lists its own files with. */
    juce::File temporaryNameFor (const juce::File& target)
    {
        const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
        return target.getSiblingFile ("." + target.getFileName() + ".tmp-" + suffix);
    }

    constexpr int maximumNameAttempts = 16;
}

namespace QRVPlatformFileReplace
{
#if JUCE_WINDOWS
    namespace
    {
        HANDLE handleOf (const Temporary& temporary) { return reinterpret_cast<HANDLE> (temporary.handle); }
    }

    bool create (const juce::File& target, Temporary& temporary, juce::String& reason)
    {
        for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
        {
            const auto file = temporaryNameFor (target);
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

        const bool closed = CloseHandle (handleOf (temporary)) != 0;
        temporary.handle = -1;

        if (! closed && flushed)
            reason = QRVPlatformErrorText::lastError();

        return flushed && closed;
    }

    bool replace (const Temporary& temporary, const juce::File& target, juce::String& reason)
    {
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
        if (temporary.handle != -1)
            CloseHandle (handleOf (temporary));

        temporary.handle = -1;

        if (temporary.file != juce::File())
            DeleteFileW (temporary.file.getFullPathName().toWideCharPointer());
    }
#else
    bool create (const juce::File& target, Temporary& temporary, juce::String& reason)
    {
        struct stat targetInfo
        {};
        const bool targetExists =
            ::stat (target.getFullPathName().toRawUTF8(), &targetInfo) == 0 && S_ISREG (targetInfo.st_mode);

        for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
        {
            const auto file = temporaryNameFor (target);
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
            const auto written = ::write ((int) temporary.handle, bytes, numBytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
            {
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
        const bool synced = ::fsync ((int) temporary.handle) == 0;

        if (! synced)
            reason = QRVPlatformErrorText::lastError();

        const bool closed = ::close ((int) temporary.handle) == 0;
        temporary.handle = -1;

        if (! closed && synced)
            reason = QRVPlatformErrorText::lastError();

        return synced && closed;
    }

    bool replace (const Temporary& temporary, const juce::File& target, juce::String& reason)
    {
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

        if (temporary.file != juce::File())
            ::unlink (temporary.file.getFullPathName().toRawUTF8());
    }
#endif
}
