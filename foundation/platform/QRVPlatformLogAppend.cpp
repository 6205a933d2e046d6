#include "foundation/platform/QRVPlatformLogAppend.h"
#include "foundation/platform/QRVPlatformErrorText.h"

#include <cstring>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QRVPlatformLogAppend
{
    size_t firstWholeLine (const char* tail, size_t size, char precedingByte) noexcept
    {
        if (precedingByte == '\n')
            return 0;

        const auto* lineFeed = static_cast<const char*> (std::memchr (tail, '\n', size));
        return lineFeed != nullptr ? (size_t) (lineFeed - tail) + 1 : size;
    }

#if JUCE_WINDOWS
    namespace
    {
        /** The one byte every writer locks: far beyond the end of any log, so no write touches it. */
        OVERLAPPED lockedByte()
        {
            OVERLAPPED overlapped {};
            overlapped.Offset = 0;
            overlapped.OffsetHigh = 0x7fffffff;
            return overlapped;
        }

        bool lock (HANDLE handle, bool exclusive)
        {
            auto overlapped = lockedByte();
            return LockFileEx (handle, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &overlapped) != 0;
        }

        void unlock (HANDLE handle)
        {
            auto overlapped = lockedByte();
            UnlockFileEx (handle, 0, 1, 0, &overlapped);
        }

        bool writeAll (HANDLE handle, const char* bytes, size_t numBytes)
        {
            while (numBytes > 0)
            {
                DWORD written = 0;

                if (! WriteFile (handle, bytes, (DWORD) juce::jmin (numBytes, (size_t) (1 << 20)), &written, nullptr)
                    || written == 0)
                    return false;

                bytes += written;
                numBytes -= written;
            }

            return true;
        }
    }

    bool append (const juce::File& file, const void* data, size_t numBytes, juce::String& reason)
    {
        // Without FILE_WRITE_DATA every write of this handle goes to the end of the file in one step.
        auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                   FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr,
                                   OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL,
                                   nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return false;
        }

        const bool locked = lock (handle, false);
        const bool written = writeAll (handle, static_cast<const char*> (data), numBytes);

        if (! written)
            reason = QRVPlatformErrorText::lastError();

        if (locked)
            unlock (handle);

        CloseHandle (handle);
        return written;
    }

    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
    {
        if (! file.existsAsFile())
            return TrimOutcome::unchanged;

        auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                   GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr,
                                   OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL,
                                   nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return TrimOutcome::failed;
        }

        const auto outcome = [&] {
            LARGE_INTEGER size {};

            if (! lock (handle, true))
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            if (GetFileType (handle) != FILE_TYPE_DISK || ! GetFileSizeEx (handle, &size))
                return TrimOutcome::unchanged;

            if (size.QuadPart <= sizeLimit)
                return TrimOutcome::unchanged;

            // Like any allocation failure, a buffer that cannot be had ends the logger start with std::bad_alloc.
            const auto start = juce::jmax ((juce::int64) 0, (juce::int64) size.QuadPart - bytesToKeep - 1);
            const auto wanted = (size_t) (size.QuadPart - start);
            juce::HeapBlock<char> buffer (wanted);
            LARGE_INTEGER position {};
            position.QuadPart = start;
            DWORD numRead = 0;

            if (! SetFilePointerEx (handle, position, nullptr, FILE_BEGIN)
                || ! ReadFile (handle, buffer.get(), (DWORD) wanted, &numRead, nullptr) || numRead == 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            const bool fromStart = start == 0;
            const auto* tail = fromStart ? buffer.get() : buffer.get() + 1;
            const auto tailSize = fromStart ? (size_t) numRead : (size_t) numRead - 1;
            const auto cut = firstWholeLine (tail, tailSize, fromStart ? '\n' : buffer[0]);
            position.QuadPart = 0;

            if (! SetFilePointerEx (handle, position, nullptr, FILE_BEGIN)
                || ! writeAll (handle, tail + cut, tailSize - cut) || ! SetEndOfFile (handle))
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            return TrimOutcome::trimmed;
        }();

        unlock (handle);
        CloseHandle (handle);
        return outcome;
    }
#else
    namespace
    {
        bool writeAll (int fd, const char* bytes, size_t numBytes)
        {
            while (numBytes > 0)
            {
                const auto written = ::write (fd, bytes, numBytes);

                if (written < 0 && errno == EINTR)
                    continue;

                if (written <= 0)
                {
                    if (written == 0)
                        errno = EIO;

                    return false;
                }

                bytes += written;
                numBytes -= (size_t) written;
            }

            return true;
        }

        bool lock (int fd, int kind)
        {
            while (::flock (fd, kind) != 0)
                if (errno != EINTR)
                    return false;

            return true;
        }
    }

    bool append (const juce::File& file, const void* data, size_t numBytes, juce::String& reason)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            reason = QRVPlatformErrorText::lastError();
            return false;
        }

        // A file system without locks still gets the appends; only a trim could then meet one.
        (void) lock (fd, LOCK_SH);
        const bool written = writeAll (fd, static_cast<const char*> (data), numBytes);

        if (! written)
            reason = QRVPlatformErrorText::lastError();

        ::close (fd);
        return written;
    }

    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
    {
        // Opened without blocking: a pipe in the log's place must not hold the logger start.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
        {
            if (errno == ENOENT || errno == EISDIR)
                return TrimOutcome::unchanged;

            reason = QRVPlatformErrorText::lastError();
            return TrimOutcome::failed;
        }

        const auto outcome = [&] {
            struct stat info
            {};

            if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size <= sizeLimit)
                return TrimOutcome::unchanged;

            if (! lock (fd, LOCK_EX) || ::fstat (fd, &info) != 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            // Another process may have trimmed it while this one waited.
            if (info.st_size <= sizeLimit)
                return TrimOutcome::unchanged;

            // One byte more than the tail tells whether the tail starts a line.
            // Like any allocation failure, a buffer that cannot be had ends the logger start with std::bad_alloc.
            const auto start = juce::jmax ((juce::int64) 0, (juce::int64) info.st_size - bytesToKeep - 1);
            const auto wanted = (size_t) (info.st_size - start);
            juce::HeapBlock<char> buffer (wanted);
            const auto numRead = ::pread (fd, buffer.get(), wanted, (off_t) start);

            if (numRead <= 0)
            {
                reason = numRead < 0 ? QRVPlatformErrorText::lastError() : juce::String ("nothing could be read");
                return TrimOutcome::failed;
            }

            const bool fromStart = start == 0;
            const auto* tail = fromStart ? buffer.get() : buffer.get() + 1;
            const auto tailSize = fromStart ? (size_t) numRead : (size_t) numRead - 1;
            const auto cut = firstWholeLine (tail, tailSize, fromStart ? '\n' : buffer[0]);
            const auto kept = tailSize - cut;

            // Appends wait for the lock, so nothing lands between the rewrite and the cut.
            if (::lseek (fd, 0, SEEK_SET) != 0 || ! writeAll (fd, tail + cut, kept)
                || ::ftruncate (fd, (off_t) kept) != 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            return TrimOutcome::trimmed;
        }();

        ::close (fd);
        return outcome;
    }
#endif
}
