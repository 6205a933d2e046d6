#pragma once

/*  The two locks of the random fills, one per process-wide generator. Each is created on the
    first use of its generator (thread-safe one-time initialisation) and deleted at process exit;
    nothing happens when the library loads.

    Linux and the other POSIX builds use std::mutex; the Windows build keeps a critical section,
    the platform lock the generators were designed around.
*/
namespace toolkit_detail
{
    enum class RandomGenerator
    {
        uniform, // randomUniform, and through it randomExponential and randomCauchy
        gaussian // randomGaussian only
    };

    /** Enters the lock of one generator for the lifetime of the object. Any thread. */
    class RandomFillLock
    {
    public:
        explicit RandomFillLock (RandomGenerator generator) noexcept;
        ~RandomFillLock() noexcept;

        RandomFillLock (const RandomFillLock&) = delete;
        RandomFillLock& operator= (const RandomFillLock&) = delete;

    private:
        RandomGenerator held;
    };
}
