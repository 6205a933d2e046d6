#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

/**
    Flushes denormal results to zero and reads denormal inputs as zero for its scope, then puts
    the floating-point control and status register back exactly as it was, as
    juce::ScopedNoDenormals does, but inline and without writes that change nothing: most hosts
    already run their audio threads in this mode, and a register write is one of the dearer
    instructions of a short block. The register is still restored whenever the scope changed it
    (also a status flag raised inside), so the caller sees no difference.

    Threading: a stack object of the thread whose mode it sets (the audio thread).
*/
class QRVScopedNoDenormals
{
public:
#if JUCE_USE_SSE_INTRINSICS
    QRVScopedNoDenormals() noexcept : saved (_mm_getcsr())
    {
        if ((saved & flushAndZeroBits) != flushAndZeroBits)
            _mm_setcsr (saved | flushAndZeroBits);
    }

    ~QRVScopedNoDenormals() noexcept
    {
        if (_mm_getcsr() != saved)
            _mm_setcsr (saved);
    }

private:
    /** FTZ (bit 15) and DAZ (bit 6) of MXCSR. */
    static constexpr unsigned int flushAndZeroBits = 0x8040u;
    const unsigned int saved;
#else
    QRVScopedNoDenormals() noexcept = default;

private:
    const juce::ScopedNoDenormals scoped;
#endif

    JUCE_DECLARE_NON_COPYABLE (QRVScopedNoDenormals)
};
