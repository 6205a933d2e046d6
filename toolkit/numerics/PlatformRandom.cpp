#include "toolkit/numerics/PlatformRandom.h"

#include <cstdlib>

#if defined(_WIN32)

int platformRandom15Bit()
{
    // RAND_MAX is 0x7fff with the Windows C runtime.
    return std::rand() & 0x7fff;
}

#else

int platformRandom15Bit()
{
    // glibc and the BSD libraries give 31 bits; the top fifteen are the best spread.
    static_assert (RAND_MAX == 0x7fffffff, "this stand-in expects a 31-bit rand()");
    return std::rand() >> 16;
}

#endif
