/*
 * Probes the processor for AVX2 once at static initialisation and seeds a switchable flag from the
 * result.
 */
#include "dsp/QRVCpuFeatures.h"

#include <atomic>

namespace
{
#if defined(__x86_64__) || defined(__i386__)
    const bool processorHasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
#else
    const bool processorHasAvx2 = false;
#endif
}

namespace QRVCpuFeatures
{
    // Must stay below processorHasAvx2: dynamic initialisation follows definition order here.
    std::atomic<bool> avx2Enabled { processorHasAvx2 };

    void setAvx2Enabled (bool shouldUseAvx2) noexcept
    {
        // Asking for true without AVX2 still stores false.
        avx2Enabled.store (shouldUseAvx2 && processorHasAvx2, std::memory_order_relaxed);
    }
}
