/*
 * Writes, reads and measures raw float files, opening the file anew in each call. Every handle
 * lives in a unique_ptr, so each return path closes it, and byte positions go through the 64-bit
 * seek and tell helpers.
 */
#include "toolkit/io/SampleFiles.h"

#include "toolkit/io/FileOffsets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

// The samples are stored as the bytes of the in-memory float; that is the file layout only on
// a little-endian machine, which every target of this code is.
static_assert (sizeof (float) == 4, "samples are 4-byte IEEE floats");

namespace
{
    struct FileCloser
    {
        void operator() (std::FILE* file) const noexcept { std::fclose (file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    File open (const char* path, const char* mode)
    {
        if (path == nullptr || path[0] == 0)
            return {};

        return File (std::fopen (path, mode));
    }

    // Keeps a negative count from becoming a huge size_t.
    std::size_t sampleCount (int count) noexcept { return count > 0 ? static_cast<std::size_t> (count) : 0; }
}

int sampleFileWrite (const float* samples, int count, const char* path, bool append)
{
    // Opening already creates a missing file, and without append empties an existing one, even
    // when count is 0.
    const auto file = open (path, append ? "a+b" : "wb");

    if (file == nullptr)
        return -1;

    return static_cast<int> (std::fwrite (samples, sizeof (float), sampleCount (count), file.get()));
}

int sampleFileRead (float* samples, int count, const char* path, int offset)
{
    const auto file = open (path, "rb");

    if (file == nullptr)
        return -1;

    // Widening before the multiplication matters: offset 600000000 is byte 2400000000, beyond a
    // 32-bit int. A negative offset makes the seek fail.
    if (! toolkit_detail::seekFile (file.get(), std::int64_t (offset) * 4, SEEK_SET))
        return -1;

    return static_cast<int> (std::fread (samples, sizeof (float), sampleCount (count), file.get()));
}

int sampleFileLength (const char* path)
{
    const auto file = open (path, "rb");

    if (file == nullptr || ! toolkit_detail::seekFile (file.get(), 0, SEEK_END))
        return -1;

    const auto bytes = toolkit_detail::tellFile (file.get());

    // The division drops a partial last sample, so 10 bytes count as 2, and the range check comes
    // before the narrowing cast.
    if (bytes < 0 || bytes / 4 > std::numeric_limits<int>::max())
        return -1;

    return static_cast<int> (bytes / 4);
}
