#include "foundation/platform/QRVPlatformLogAppend.h"
#include "foundation/platform/QRVPlatformErrorText.h"

#include <cstring>
#include <memory>
#include <new>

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
    size_t firstKeptByte (const char* tail, size_t size, char precedingByte) noexcept
    {
        if (precedingByte == '\n')
            return 0;

        const auto* lineFeed = static_cast<const char*> (std::memchr (tail, '\n', size));

        if (lineFeed != nullptr && lineFeed + 1 < tail + size)
            return (size_t) (lineFeed - tail) + 1;

        // A UTF-8 sequence has at most three bytes after its first.
        size_t start = 0;

        while (start < 3 && start < size && (static_cast<unsigned char> (tail[start]) & 0xc0) == 0x80)
            ++start;

        return start < size ? start : 0;
    }

    namespace
    {
        /** Where the kept tail of a file read from start on (buffer, numRead bytes) begins, and how
            long it is: the byte before the tail is read too, to tell whether the tail starts a line. */
        std::pair<const char*, size_t> keptTail (const char* buffer, size_t numRead, bool fromStart) noexcept
        {
            const auto* tail = fromStart ? buffer : buffer + 1;
            const auto tailSize = fromStart ? numRead : numRead - 1;
            const auto cut = firstKeptByte (tail, tailSize, fromStart ? '\n' : buffer[0]);
            return { tail + cut, tailSize - cut };
        }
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

        bool lock (HANDLE handle)
        {
            auto overlapped = lockedByte();
            return LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped) != 0;
        }

        void unlock (HANDLE handle)
        {
            auto overlapped = lockedByte();
            UnlockFileEx (handle, 0, 1, 0, &overlapped);
        }

        /** The offset that makes a write land at the file's end: all ones in both halves. */
        constexpr LONGLONG atTheEnd = -1;

        OVERLAPPED at (LONGLONG offset)
        {
            OVERLAPPED overlapped {};
            overlapped.Offset = (DWORD) (offset & 0xffffffff);
            overlapped.OffsetHigh = (DWORD) (offset >> 32);
            return overlapped;
        }

        /** Writes the bytes from offset on, or at the file's end in one step with each write (an
            offset of all ones, as a handle opened only for appending writes). */
        bool writeAll (HANDLE handle, const char* bytes, size_t numBytes, LONGLONG offset)
        {
            while (numBytes > 0)
            {
                DWORD written = 0;
                auto overlapped = at (offset);

                if (! WriteFile (handle,
                                 bytes,
                                 (DWORD) juce::jmin (numBytes, (size_t) (1 << 20)),
                                 &written,
                                 &overlapped)
                    || written == 0)
                    return false;

                bytes += written;
                numBytes -= written;

                if (offset != atTheEnd)
                    offset += written;
            }

            return true;
        }

        bool cutTo (HANDLE handle, LONGLONG size)
        {
            LARGE_INTEGER position {};
            position.QuadPart = size;
            return SetFilePointerEx (handle, position, nullptr, FILE_BEGIN) && SetEndOfFile (handle);
        }

        /** Trims the locked file of the given size, read and written through the handle. */
        TrimOutcome trimLocked (HANDLE handle,
                                LONGLONG size,
                                juce::int64 sizeLimit,
                                int bytesToKeep,
                                juce::String& reason)
        {
            if (size <= sizeLimit)
                return TrimOutcome::unchanged;

            const auto start = juce::jmax ((LONGLONG) 0, size - bytesToKeep - 1);
            const auto wanted = (size_t) (size - start);
            std::unique_ptr<char[]> buffer (new (std::nothrow) char[wanted]);
            DWORD numRead = 0;
            auto overlapped = at (start);

            if (buffer == nullptr)
            {
                reason = "no memory for the tail of " + juce::String ((juce::int64) wanted) + " bytes";
                return TrimOutcome::failed;
            }

            if (! ReadFile (handle, buffer.get(), (DWORD) wanted, &numRead, &overlapped) || numRead == 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            const auto [kept, keptSize] = keptTail (buffer.get(), (size_t) numRead, start == 0);

            if (! writeAll (handle, kept, keptSize, 0) || ! cutTo (handle, (LONGLONG) keptSize))
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            return TrimOutcome::trimmed;
        }

        HANDLE openForReadingAndWriting (const juce::File& file, DWORD disposition)
        {
            return CreateFileW (file.getFullPathName().toWideCharPointer(),
                                GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr,
                                disposition,
                                FILE_ATTRIBUTE_NORMAL,
                                nullptr);
        }

        /** The size of a plain file on a disk, known only while nobody else may write it. */
        bool sizeOf (HANDLE handle, LONGLONG& size)
        {
            LARGE_INTEGER result {};

            if (GetFileType (handle) != FILE_TYPE_DISK || ! GetFileSizeEx (handle, &result))
                return false;

            size = result.QuadPart;
            return true;
        }
    }

    AppendOutcome append (const juce::File& file,
                          const void* data,
                          size_t numBytes,
                          juce::int64 sizeLimit,
                          int bytesToKeep,
                          juce::String& reason)
    {
        auto handle = openForReadingAndWriting (file, OPEN_ALWAYS);

        if (handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return AppendOutcome::failed;
        }

        const bool locked = lock (handle);
        LONGLONG oldSize = 0;
        const bool sized = locked && sizeOf (handle, oldSize);
        auto outcome = AppendOutcome::written;

        if (! writeAll (handle, static_cast<const char*> (data), numBytes, atTheEnd))
        {
            reason = QRVPlatformErrorText::lastError();
            outcome = AppendOutcome::failed;

            // Nobody appends while the lock is held: the record began at the old end.
            if (sized && ! cutTo (handle, oldSize))
                reason << "; what was written of it could not be taken back: " << QRVPlatformErrorText::lastError();
        }
        else if (sized
                 && trimLocked (handle, oldSize + (LONGLONG) numBytes, sizeLimit, bytesToKeep, reason)
                        == TrimOutcome::failed)
        {
            outcome = AppendOutcome::writtenUntrimmed;
        }

        if (locked)
            unlock (handle);

        CloseHandle (handle);
        return outcome;
    }

    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
    {
        if (! file.existsAsFile())
            return TrimOutcome::unchanged;

        auto handle = openForReadingAndWriting (file, OPEN_EXISTING);

        if (handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return TrimOutcome::failed;
        }

        if (! lock (handle))
        {
            reason = QRVPlatformErrorText::lastError();
            CloseHandle (handle);
            return TrimOutcome::failed;
        }

        LONGLONG size = 0;
        const auto outcome =
            sizeOf (handle, size) ? trimLocked (handle, size, sizeLimit, bytesToKeep, reason) : TrimOutcome::unchanged;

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

        bool lock (int fd)
        {
            while (::flock (fd, LOCK_EX) != 0)
                if (errno != EINTR)
                    return false;

            return true;
        }

        /** Trims the locked file of the given size, read and written through the descriptor. */
        TrimOutcome trimLocked (int fd, off_t size, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
        {
            if (size <= sizeLimit)
                return TrimOutcome::unchanged;

            const auto start = juce::jmax ((off_t) 0, size - (off_t) bytesToKeep - 1);
            const auto wanted = (size_t) (size - start);
            std::unique_ptr<char[]> buffer (new (std::nothrow) char[wanted]);

            if (buffer == nullptr)
            {
                reason = "no memory for the tail of " + juce::String ((juce::int64) wanted) + " bytes";
                return TrimOutcome::failed;
            }

            const auto numRead = ::pread (fd, buffer.get(), wanted, start);

            if (numRead <= 0)
            {
                reason = numRead < 0 ? QRVPlatformErrorText::lastError() : juce::String ("nothing could be read");
                return TrimOutcome::failed;
            }

            const auto [kept, keptSize] = keptTail (buffer.get(), (size_t) numRead, start == 0);

            // The writes of a descriptor opened for appending go to the end, wherever they are aimed.
            const int flags = ::fcntl (fd, F_GETFL);

            if (flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_APPEND) != 0 || ::lseek (fd, 0, SEEK_SET) != 0
                || ! writeAll (fd, kept, keptSize) || ::ftruncate (fd, (off_t) keptSize) != 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            return TrimOutcome::trimmed;
        }
    }

    AppendOutcome append (const juce::File& file,
                          const void* data,
                          size_t numBytes,
                          juce::int64 sizeLimit,
                          int bytesToKeep,
                          juce::String& reason)
    {
        const auto path = file.getFullPathName();

        // Read access lets a trim follow the record; a log its owner made write-only still takes it.
        int fd = ::open (path.toRawUTF8(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);

        if (fd < 0 && errno == EACCES)
            fd = ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            reason = QRVPlatformErrorText::lastError();
            return AppendOutcome::failed;
        }

        // Nobody appends while the lock is held, so the size now is where the record begins.
        struct stat info
        {};
        const bool sized = lock (fd) && ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
        auto outcome = AppendOutcome::written;

        if (! writeAll (fd, static_cast<const char*> (data), numBytes))
        {
            reason = QRVPlatformErrorText::lastError();
            outcome = AppendOutcome::failed;

            // What reached the file of the record goes again, so that the next record starts a line.
            if (sized && ::ftruncate (fd, info.st_size) != 0)
                reason << "; what was written of it could not be taken back: " << QRVPlatformErrorText::lastError();
        }
        else if (sized
                 && trimLocked (fd, info.st_size + (off_t) numBytes, sizeLimit, bytesToKeep, reason)
                        == TrimOutcome::failed)
        {
            outcome = AppendOutcome::writtenUntrimmed;
        }

        ::close (fd);
        return outcome;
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

            if (! lock (fd) || ::fstat (fd, &info) != 0)
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            // Another process may have trimmed it while this one waited.
            return trimLocked (fd, info.st_size, sizeLimit, bytesToKeep, reason);
        }();

        ::close (fd);
        return outcome;
    }
#endif
}
