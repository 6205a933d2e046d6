#pragma once

/** What the processor this library runs on offers beyond the instructions it was built for.
    Found once when the library loads; read without a lock from any thread. */
namespace QRVCpuFeatures
{
    /** True on an x86 processor (and operating system) with AVX2, unless switched off. Code that
        uses AVX2 gives bit-identical results without it. */
    bool hasAvx2() noexcept;

    /** Switches the use of AVX2 off (or back on where the processor has it), so that tests can
        run the portable code on any machine. */
    void setAvx2Enabled (bool shouldUseAvx2) noexcept;
}
