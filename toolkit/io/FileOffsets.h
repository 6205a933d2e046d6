#pragma once

#include <cstdint>
#include <cstdio>

/*  64-bit positions in C stdio files. Plain fseek and ftell take a long, which is 32 bits on
    Windows, so sample files beyond 2 GiB would be measured and addressed wrongly there.
    Internal to the io sources. */
namespace toolkit_detail
{
    /** Moves to `position` bytes from `origin` (SEEK_SET or SEEK_END); true on success. */
    inline bool seekFile (std::FILE* file, std::int64_t position, int origin) noexcept
    {
#if defined(_WIN32)
        return _fseeki64 (file, position, origin) == 0;
#else
        return fseeko (file, static_cast<off_t> (position), origin) == 0;
#endif
    }

    /** The current byte position, or -1 on failure. */
    inline std::int64_t tellFile (std::FILE* file) noexcept
    {
#if defined(_WIN32)
        return _ftelli64 (file);
#else
        return static_cast<std::int64_t> (ftello (file));
#endif
    }
}
