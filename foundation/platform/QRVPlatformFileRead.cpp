/*
 * Loads a whole file into a memory block under a size cap, once per platform, and puts the outcome
 * into words for a log line. The path is opened first and then judged through the open handle, so
 * the type and size that are checked belong to the very file that is read, even if the name is
 * given to another file meanwhile. The checks and the read loop sit in a lambda, so that every
 * early return still reaches the single close and the step that empties the block unless the
 * outcome is read.
 */
#include "foundation/platform/QRVPlatformFileRead.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QRVPlatformFileRead
{
#if JUCE_WINDOWS
    Outcome readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& result)
    {
        result.reset();

        // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, so that it is refused below rather
        // than reported as unreadable; a pipe or device name opens and is refused by its type.
        auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                   GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr,
                                   OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            // Taken at once, since a later system call may overwrite the thread's last error.
            const auto error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Outcome::missing
                                                                                  : Outcome::unreadable;
        }

        const auto outcome = [&] {
            BY_HANDLE_FILE_INFORMATION info {};

            if (GetFileType (handle) != FILE_TYPE_DISK || ! GetFileInformationByHandle (handle, &info))
                return Outcome::notRegular;

            if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return Outcome::notRegular;

            // The size comes in two 32-bit halves, and the high one is widened before the shift: 5
            // GiB arrives as high 1, low 0x40000000 and gives 5368709120.
            const auto size = ((unsigned long long) info.nFileSizeHigh << 32) | info.nFileSizeLow;

            if (size > maxBytes)
                return Outcome::tooLarge;

            // The cast loses nothing: size is at most maxBytes by now, which is itself a size_t.
            result.setSize ((size_t) size);
            size_t done = 0;

            while (done < (size_t) size)
            {
                DWORD numRead = 0;
                // ReadFile counts in a DWORD, so a large file is read in pieces of at most 1 MiB.
                const auto wanted = (DWORD) juce::jmin ((size_t) size - done, (size_t) (1 << 20));

                if (! ReadFile (handle, static_cast<char*> (result.getData()) + done, wanted, &numRead, nullptr))
                    return Outcome::unreadable;

                if (numRead == 0)
                    break; // the file shrank while it was read

                done += numRead;
            }

            result.setSize (done);
            return Outcome::read;
        }();

        CloseHandle (handle);

        if (outcome != Outcome::read)
            result.reset();

        return outcome;
    }
#else
    Outcome readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& result)
    {
        result.reset();

        // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one for ever.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        // ENOTDIR means that a parent in the path is a plain file, so nothing can exist under this
        // name.
        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::unreadable;

        const auto outcome = [&] {
            struct stat info
            {};

            if (::fstat (fd, &info) != 0)
                return Outcome::unreadable;

            if (! S_ISREG (info.st_mode))
                return Outcome::notRegular;

            if (info.st_size < 0 || (unsigned long long) info.st_size > maxBytes)
                return Outcome::tooLarge;

            // Read up to one byte past the cap: a file that grew since fstat is still refused.
            result.setSize ((size_t) info.st_size + 1);
            size_t done = 0;

            // Only a read of 0 bytes ends the loop; st_size just sets the first buffer size. With
            // a cap of 10 and a reported size of 4, the buffer holds 5, then 10, then 11 bytes,
            // and an eleventh byte read gives tooLarge.
            for (;;)
            {
                if (done == result.getSize())
                {
                    if (done > maxBytes)
                        return Outcome::tooLarge;

                    result.setSize (juce::jmin (done * 2, maxBytes + 1));
                }

                const auto n = ::read (fd, static_cast<char*> (result.getData()) + done, result.getSize() - done);

                // A signal interrupted the call before it read anything, so the same read is tried
                // again.
                if (n < 0 && errno == EINTR)
                    continue;

                if (n < 0)
                    return Outcome::unreadable;

                if (n == 0)
                    break;

                done += (size_t) n;
            }

            if (done > maxBytes)
                return Outcome::tooLarge;

            result.setSize (done);
            return Outcome::read;
        }();

        ::close (fd);

        if (outcome != Outcome::read)
            result.reset();

        return outcome;
    }
#endif

    juce::String describe (Outcome outcome, size_t maxBytes)
    {
        // There is no default, so a compiler can warn when a new Outcome has no text; unreadable
        // takes the last return.
        switch (outcome)
        {
            case Outcome::read: return "was read";
            case Outcome::missing: return "does not exist";
            case Outcome::notRegular: return "is not a regular file";
            case Outcome::tooLarge:
                return "is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
            case Outcome::unreadable: break;
        }

        return "cannot be read";
    }
}
