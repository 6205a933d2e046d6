#pragma once

#include <atomic>

/** What the processor this library runs on offers beyond the instructions it was built for.
    Found once when the library loads; read without a lock from any thread. */
namespace QRVCpuFeatures
{
    /** What hasAvx2() answers: set when the library loads; change it only through setAvx2Enabled(). */
    extern std::atomic<bool> avx2Enabled;

    /** True on an x86 processor (and operating system) with AVX2, unless switched off. Code that
        uses AVX2 gives bit-identical results without it. Inline: the DSP asks for every kernel
        call. */
    inline bool hasAvx2() noexcept { return avx2Enabled.load (std::memory_order_relaxed); }

    /** Switches the use of AVX2 off (or back on where the processor has it), so that tests can
        run the portable code on any machine. */
    void setAvx2Enabled (bool shouldUseAvx2) noexcept;
}
