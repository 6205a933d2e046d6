#include "foundation/platform/QRVPlatformLogAppend.h"
#include "foundation/platform/QRVPlatformErrorText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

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

        /** What a call holds of the file's lock. */
        enum class Hold
        {
            exclusive,
            shared,
            none,       // another process held it past the wait
            unsupported // the file system offers no lock
        };

        /** What one try at the lock, without waiting, found. */
        enum class Try
        {
            taken,
            held,
            unsupported
        };

        /** Whether the lock was last found held past the wait: then every call tries it once only,
            so that a process stopped while holding it costs this library one wait, not one per
            record. The first call that gets it again clears it. */
        std::atomic<bool> lockFoundHeld { false };

        /* The templates below do what both platforms do alike, through the platform's open log
           (OpenDescriptor, OpenHandle), which keeps every system call in its own half:
             readAt (bytes, numBytes, offset)   bytes read from offset on, 0 at the end, -1 on an error
             writeAt (bytes, numBytes, offset)  writes all of them from offset on, or false
             appendOnce (bytes, numBytes)       one write at the file's end: bytes taken, -1 on an error
             largestWrite                       the most that writeAll gives appendOnce at a time
             endOfLastAppend (end)              the offset just behind what the last append wrote
             noteFull()                         sets the error a full disk sets
             plainFileSize (size), sizeOf (size), cutTo (size), tryLock (exclusive), unlock()
           Every call that fails leaves the system's error set for QRVPlatformErrorText. */

        /** Takes the lock exclusively, trying again while another process holds it, for lockWaitMs at
            most; when it stays held, a shared lock when sharedWillDo and one is to be had at once.
            The pauses only spare the processor: what the caller may do follows from what it holds,
            never from how long it tried. */
        template <typename OpenFile>
        Hold takeLock (OpenFile& file, bool sharedWillDo)
        {
            using Clock = std::chrono::steady_clock;
            const auto deadline =
                Clock::now()
                + std::chrono::milliseconds (lockFoundHeld.load (std::memory_order_relaxed) ? 0 : lockWaitMs);
            auto pause = std::chrono::microseconds (50);

            for (;;)
            {
                const auto tried = file.tryLock (true);

                if (tried == Try::taken)
                {
                    lockFoundHeld.store (false, std::memory_order_relaxed);
                    return Hold::exclusive;
                }

                if (tried == Try::unsupported)
                    return Hold::unsupported;

                if (Clock::now() >= deadline)
                    break;

                std::this_thread::sleep_for (pause);
                pause = std::min (pause * 2, std::chrono::microseconds (5000));
            }

            lockFoundHeld.store (true, std::memory_order_relaxed);
            return sharedWillDo && file.tryLock (false) == Try::taken ? Hold::shared : Hold::none;
        }

        /** Trims the file, of the given size and locked exclusively, through file (readAt, writeAt,
            sizeOf, cutTo), keeping behind the kept tail the records that appends without the lock
            add while it runs: they land behind the end it read, and the cut would take them. Only
            appends between the last look at the size and the cut are lost; nothing appends there
            while every writer can have the lock. */
        template <typename OpenFile>
        TrimOutcome trimLocked (OpenFile& file,
                                juce::int64 size,
                                juce::int64 sizeLimit,
                                int bytesToKeep,
                                juce::String& reason)
        {
            if (size <= sizeLimit)
                return TrimOutcome::unchanged;

            const auto start = juce::jmax ((juce::int64) 0, size - bytesToKeep - 1);
            const auto wanted = (size_t) (size - start);
            std::unique_ptr<char[]> buffer (new (std::nothrow) char[wanted]);

            if (buffer == nullptr)
            {
                reason = "no memory for the tail of " + juce::String ((juce::int64) wanted) + " bytes";
                return TrimOutcome::failed;
            }

            const auto numRead = file.readAt (buffer.get(), wanted, start);

            if (numRead <= 0)
            {
                reason = numRead < 0 ? QRVPlatformErrorText::lastError() : juce::String ("nothing could be read");
                return TrimOutcome::failed;
            }

            const auto [kept, keptSize] = keptTail (buffer.get(), (size_t) numRead, start == 0);

            if (! file.writeAt (kept, keptSize, 0))
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            // The copy never overtakes what is still to be read: the kept part is shorter than what
            // was read from start on. Of what was added, only whole lines are kept: an append still
            // under way may show only its start, and its rest would land behind the cut.
            auto readUpTo = start + numRead;
            auto copiedUpTo = (juce::int64) keptSize;
            auto keptUpTo = copiedUpTo;
            juce::int64 now = 0;

            for (int round = 0; round < 1024 && file.sizeOf (now) && now > readUpTo; ++round)
            {
                const auto added =
                    file.readAt (buffer.get(), (size_t) juce::jmin (now - readUpTo, (juce::int64) wanted), readUpTo);

                if (added <= 0 || ! file.writeAt (buffer.get(), (size_t) added, copiedUpTo))
                    break;

                for (auto i = added; i > 0; --i)
                {
                    if (buffer[(size_t) i - 1] == '\n')
                    {
                        keptUpTo = copiedUpTo + i;
                        break;
                    }
                }

                readUpTo += added;
                copiedUpTo += added;
            }

            if (! file.cutTo (keptUpTo))
            {
                reason = QRVPlatformErrorText::lastError();
                return TrimOutcome::failed;
            }

            return TrimOutcome::trimmed;
        }

        /** Where the bytes of a record went: from first to end, unless a writer without the lock
            appended between two of its writes, or where one went could not be told (then scattered). */
        struct WrittenRange
        {
            juce::int64 first = 0, end = 0;
            bool scattered = false;
        };

        /** Appends the bytes, in as many writes as the file needs; range tells where they went. */
        template <typename OpenFile>
        bool writeAll (OpenFile& file, const char* bytes, size_t numBytes, size_t& numWritten, WrittenRange& range)
        {
            numWritten = 0;

            while (numBytes > 0)
            {
                const auto written = file.appendOnce (bytes, juce::jmin (numBytes, OpenFile::largestWrite));

                if (written <= 0)
                {
                    // A write that takes nothing without an error stops at a full disk.
                    if (written == 0)
                        file.noteFull();

                    return false;
                }

                juce::int64 end = 0;

                if (! file.endOfLastAppend (end))
                    range.scattered = true;
                else if (numWritten == 0)
                    range.first = end - written;
                else if (end - written != range.end)
                    range.scattered = true;

                range.end = end;
                bytes += written;
                numBytes -= (size_t) written;
                numWritten += (size_t) written;
            }

            return true;
        }

        /** Writes the bytes in one write at the file's end; false, with the error set, when the file
            did not take all of them. */
        template <typename OpenFile>
        bool writeOnce (OpenFile& file, const char* bytes, size_t numBytes, size_t& numWritten)
        {
            const auto written = file.appendOnce (bytes, numBytes);
            numWritten = written > 0 ? (size_t) written : 0;

            if (numWritten == numBytes)
                return true;

            // A write that stops short of the end without an error stops at a full disk or file size limit.
            if (written >= 0)
                file.noteFull();

            return false;
        }

        /** Puts a line feed over the last byte that a write without the lock left of a record, so
            that the next record starts a line of its own: in place, so a full disk takes it, and in
            bytes no other writer touches (an append has the range it wrote to itself). The byte is
            read first, so that the file changed under it since (a trim of a process that held the
            lock) is left as it is. */
        template <typename OpenFile>
        bool endCutShortRecord (OpenFile& log, char lastWritten)
        {
            juce::int64 end = 0;
            char found = 0;
            return log.endOfLastAppend (end) && end > 0 && log.readAt (&found, 1, end - 1) == 1 && found == lastWritten
                   && log.writeAt ("\n", 1, end - 1);
        }

        /** append() on the open log, which it leaves open. */
        template <typename OpenFile>
        AppendOutcome appendTo (OpenFile& log,
                                const char* bytes,
                                size_t numBytes,
                                juce::int64 sizeLimit,
                                int bytesToKeep,
                                juce::String& reason)
        {
            juce::int64 oldSize = 0;

            // Only a plain file is written: a pipe or device there could take a record in pieces or
            // hold the write for as long as its reader likes.
            if (! log.plainFileSize (oldSize))
            {
                reason = "the log is not a regular file";
                return AppendOutcome::failed;
            }

            const auto hold = takeLock (log, true);
            const bool exclusive = hold == Hold::exclusive;
            const bool plain = log.plainFileSize (oldSize);
            auto outcome = AppendOutcome::written;
            size_t written = 0;
            WrittenRange range;

            // Without the lock the record goes in one write: a second one, for what the first did not
            // take, could land behind another process's record.
            if (! (exclusive ? writeAll (log, bytes, numBytes, written, range)
                             : writeOnce (log, bytes, numBytes, written)))
            {
                reason = QRVPlatformErrorText::lastError();
                outcome = AppendOutcome::failed;
                juce::int64 size = 0;

                // What reached the file of the record goes again, so that the next record starts a
                // line: cut off only while nothing follows it, since a process that found the lock held
                // appends without it and may have done so behind it; otherwise ended by a line feed.
                if (written > 0 && exclusive && plain && ! range.scattered && log.sizeOf (size) && size == range.end)
                {
                    if (! log.cutTo (range.first))
                        reason << "; what was written of it could not be taken back: "
                               << QRVPlatformErrorText::lastError();
                }
                else if (written > 0)
                {
                    reason << (endCutShortRecord (log, bytes[written - 1])
                                   ? "; what was written of it stays in the log, ended by a line feed"
                                   : "; what was written of it stays in the log");
                }
            }
            else if (exclusive && plain
                     && trimLocked (log, oldSize + (juce::int64) numBytes, sizeLimit, bytesToKeep, reason)
                            == TrimOutcome::failed)
            {
                outcome = AppendOutcome::writtenUntrimmed;
            }

            // Let go explicitly: a child forked meanwhile shares this open file, and with it the lock,
            // which closing only this process's handle would leave to it for as long as it lives.
            if (hold == Hold::exclusive || hold == Hold::shared)
                log.unlock();

            return outcome;
        }

        /** trim() on the open log, which it leaves open. */
        template <typename OpenFile>
        TrimOutcome trimOpen (OpenFile& log, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
        {
            juce::int64 size = 0;

            if (! log.plainFileSize (size) || size <= sizeLimit)
                return TrimOutcome::unchanged;

            switch (takeLock (log, false))
            {
                case Hold::exclusive: break;
                case Hold::shared:
                case Hold::none: return TrimOutcome::deferred;
                case Hold::unsupported: reason = QRVPlatformErrorText::lastError(); return TrimOutcome::failed;
            }

            auto trimmed = TrimOutcome::failed;

            // Another process may have trimmed it while this one waited.
            if (log.sizeOf (size))
                trimmed = trimLocked (log, size, sizeLimit, bytesToKeep, reason);
            else
                reason = QRVPlatformErrorText::lastError();

            // As in append: a child forked meanwhile must not keep the lock.
            log.unlock();
            return trimmed;
        }
    }

#if JUCE_WINDOWS
    namespace
    {
        /** The offset that makes a write land at the file's end: all ones in both halves. */
        constexpr LONGLONG atTheEnd = -1;

        OVERLAPPED at (LONGLONG offset)
        {
            OVERLAPPED overlapped {};
            overlapped.Offset = (DWORD) (offset & 0xffffffff);
            overlapped.OffsetHigh = (DWORD) (offset >> 32);
            return overlapped;
        }

        /** The one byte every writer locks: far beyond the end of any log, so no write touches it. */
        OVERLAPPED lockedByte() { return at (0x7fffffffLL << 32); }

        /** The open log, as the templates above use it. */
        struct OpenHandle
        {
            HANDLE handle;

            static constexpr size_t largestWrite = 1 << 20;

            juce::int64 readAt (char* bytes, size_t numBytes, juce::int64 offset)
            {
                DWORD numRead = 0;
                auto overlapped = at (offset);

                if (! ReadFile (handle, bytes, (DWORD) numBytes, &numRead, &overlapped))
                    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;

                return (juce::int64) numRead;
            }

            bool writeAt (const char* bytes, size_t numBytes, juce::int64 offset)
            {
                while (numBytes > 0)
                {
                    DWORD written = 0;
                    auto overlapped = at (offset);

                    if (! WriteFile (handle, bytes, (DWORD) juce::jmin (numBytes, largestWrite), &written, &overlapped))
                        return false;

                    if (written == 0)
                    {
                        noteFull();
                        return false;
                    }

                    bytes += written;
                    numBytes -= written;
                    offset += written;
                }

                return true;
            }

            juce::int64 appendOnce (const char* bytes, size_t numBytes)
            {
                DWORD written = 0;
                auto overlapped = at (atTheEnd);
                return WriteFile (handle, bytes, (DWORD) numBytes, &written, &overlapped) ? (juce::int64) written : -1;
            }

            /** A write at a given offset leaves the file pointer behind it. */
            bool endOfLastAppend (juce::int64& end)
            {
                LARGE_INTEGER position {};

                if (! SetFilePointerEx (handle, LARGE_INTEGER {}, &position, FILE_CURRENT))
                    return false;

                end = position.QuadPart;
                return true;
            }

            void noteFull() { SetLastError (ERROR_DISK_FULL); }

            bool sizeOf (juce::int64& size)
            {
                LARGE_INTEGER result {};

                if (! GetFileSizeEx (handle, &result))
                    return false;

                size = result.QuadPart;
                return true;
            }

            /** The size of a plain file on a disk. */
            bool plainFileSize (juce::int64& size) { return GetFileType (handle) == FILE_TYPE_DISK && sizeOf (size); }

            bool cutTo (juce::int64 size)
            {
                LARGE_INTEGER position {};
                position.QuadPart = size;
                return SetFilePointerEx (handle, position, nullptr, FILE_BEGIN) && SetEndOfFile (handle);
            }

            Try tryLock (bool exclusive)
            {
                auto overlapped = lockedByte();
                const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);

                if (LockFileEx (handle, flags, 0, 1, 0, &overlapped))
                    return Try::taken;

                return GetLastError() == ERROR_LOCK_VIOLATION ? Try::held : Try::unsupported;
            }

            void unlock()
            {
                auto overlapped = lockedByte();
                UnlockFileEx (handle, 0, 1, 0, &overlapped);
            }
        };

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
    }

    AppendOutcome append (const juce::File& file,
                          const void* data,
                          size_t numBytes,
                          juce::int64 sizeLimit,
                          int bytesToKeep,
                          juce::String& reason)
    {
        OpenHandle log { openForReadingAndWriting (file, OPEN_ALWAYS) };

        if (log.handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return AppendOutcome::failed;
        }

        const auto outcome = appendTo (log, static_cast<const char*> (data), numBytes, sizeLimit, bytesToKeep, reason);
        CloseHandle (log.handle);
        return outcome;
    }

    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason)
    {
        if (! file.existsAsFile())
            return TrimOutcome::unchanged;

        OpenHandle log { openForReadingAndWriting (file, OPEN_EXISTING) };

        if (log.handle == INVALID_HANDLE_VALUE)
        {
            reason = QRVPlatformErrorText::lastError();
            return TrimOutcome::failed;
        }

        const auto outcome = trimOpen (log, sizeLimit, bytesToKeep, reason);
        CloseHandle (log.handle);
        return outcome;
    }
#else
    namespace
    {
        /** The open log, as the templates above use it. */
        struct OpenDescriptor
        {
            int fd;
            bool appending = true;

            static constexpr size_t largestWrite = SSIZE_MAX;

            juce::int64 readAt (char* bytes, size_t numBytes, juce::int64 offset)
            {
                for (;;)
                {
                    const auto numRead = ::pread (fd, bytes, numBytes, (off_t) offset);

                    if (numRead >= 0 || errno != EINTR)
                        return (juce::int64) numRead;
                }
            }

            bool writeAt (const char* bytes, size_t numBytes, juce::int64 offset)
            {
                // The writes of a descriptor opened for appending go to the end, wherever they are aimed.
                if (appending)
                {
                    const int flags = ::fcntl (fd, F_GETFL);

                    if (flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_APPEND) != 0)
                        return false;

                    appending = false;
                }

                while (numBytes > 0)
                {
                    const auto written = ::pwrite (fd, bytes, numBytes, (off_t) offset);

                    if (written < 0 && errno == EINTR)
                        continue;

                    if (written <= 0)
                    {
                        if (written == 0)
                            noteFull();

                        return false;
                    }

                    bytes += written;
                    numBytes -= (size_t) written;
                    offset += written;
                }

                return true;
            }

            juce::int64 appendOnce (const char* bytes, size_t numBytes)
            {
                for (;;)
                {
                    const auto written = ::write (fd, bytes, numBytes);

                    if (written >= 0 || errno != EINTR)
                        return (juce::int64) written;
                }
            }

            /** An append leaves the offset at the end of what it wrote. */
            bool endOfLastAppend (juce::int64& end)
            {
                const auto offset = ::lseek (fd, 0, SEEK_CUR);
                end = (juce::int64) offset;
                return offset >= 0;
            }

            void noteFull() { errno = ENOSPC; }

            bool sizeOf (juce::int64& size)
            {
                struct stat info
                {};

                if (::fstat (fd, &info) != 0)
                    return false;

                size = (juce::int64) info.st_size;
                return true;
            }

            bool plainFileSize (juce::int64& size)
            {
                struct stat info
                {};

                if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
                    return false;

                size = (juce::int64) info.st_size;
                return true;
            }

            bool cutTo (juce::int64 size) { return ::ftruncate (fd, (off_t) size) == 0; }

            Try tryLock (bool exclusive)
            {
                while (::flock (fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
                    if (errno != EINTR)
                        return errno == EWOULDBLOCK ? Try::held : Try::unsupported;

                return Try::taken;
            }

            void unlock() { ::flock (fd, LOCK_UN); }
        };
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
        // Opened without blocking, so that a pipe in the log's place cannot hold the caller.
        constexpr int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open (path.toRawUTF8(), O_RDWR | flags, 0666);

        if (fd < 0 && errno == EACCES)
            fd = ::open (path.toRawUTF8(), O_WRONLY | flags, 0666);

        if (fd < 0)
        {
            reason = QRVPlatformErrorText::lastError();
            return AppendOutcome::failed;
        }

        OpenDescriptor log { fd };
        const auto outcome = appendTo (log, static_cast<const char*> (data), numBytes, sizeLimit, bytesToKeep, reason);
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

        OpenDescriptor log { fd };
        const auto outcome = trimOpen (log, sizeLimit, bytesToKeep, reason);
        ::close (fd);
        return outcome;
    }
#endif
}
